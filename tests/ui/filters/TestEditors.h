#pragma once

// Small editors on the framework's bases, as the kinds will write them, over the test kind of
// filters/WinCountFilter.h, and the helpers their window tests share.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "filters/WinCountFilter.h"
#include "ui/common/FzFltBaseForm.h"
#include "ui/common/SupFltBase2Form.h"
#include "ui/common/SupFltBaseForm.h"

#include <gtest/gtest.h>

// A group editor: the ticked matches, the range of wins among them and keep or delete.
class TWinCountEditor : public TfrmFzFltBase
{
    Q_OBJECT

public:
    static constexpr int Help = 301;

    explicit TWinCountEditor(QWidget* parent = nullptr)
        : TfrmFzFltBase(parent)
    {
        setObjectName(QStringLiteral("frmWinCount"));
        SetHelpContext(Help);
        RangeLabel()->setText(QStringLiteral("≤胜场数≤"));
        ShowSimulationPage(true);
        HisErrButton()->show();
        HisFltButton()->show();
        LastIssueButton()->show();
        BatchButton()->show();
        BoundBar()->show();
    }

    std::unique_ptr<TFilter> NewFilter() const override
    {
        return std::make_unique<TWinCountFilter>();
    }
    QString GetAssistItem() const override
    {
        return QStringLiteral("胜场数");
    }
    void ConditionToControls(const QString& line) override
    {
        const bool remove = line.startsWith(QStringLiteral("D|"));
        const QString rest = remove ? line.mid(2) : line;
        SetKeep(!remove);
        SetGroupMask(rest.left(14));
        SetRangeText(rest.mid(15));
    }
    QString ControlsToCondition() override
    {
        const QString mask = GetGroupMask();
        if (!mask.contains(u'Y')) {
            TShareFunc::WarningBox(QStringLiteral("对不起，请选择场次！"), this);
            return QString();
        }
        return (IsKeep() ? QString() : QStringLiteral("D|")) + mask + u':' + GetRangeText();
    }
    // One line that removes the bets with the last draw's wins among its first three matches.
    int AddLastDrawExclusions(const TBinChipD& draw) override
    {
        int wins = 0;
        for (int i = 0; i < 3; ++i) {
            wins += draw[size_t(i)] == 3 ? 1 : 0;
        }
        Conditions().Append(QStringLiteral("D|YYYnnnnnnnnnnn:%1~%1").arg(wins));
        return 1;
    }
};

// A list editor whose one control is the line itself.
class TLineEditor : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TLineEditor(QWidget* parent = nullptr)
        : TfrmSupFltBase(parent)
    {
        setWindowTitle(TWinCountFilter::KindName());
        m_edtLine = new QLineEdit(this);
        m_edtLine->setObjectName(QStringLiteral("edtLine"));
        ConditionLayout()->addWidget(m_edtLine);
        ConditionLayout()->addStretch(1);
        ShowSimulationPage(true);
        HisErrButton()->show();
        BoundBar()->show();
        ErrBoundButton()->show();
        BatchButton()->show();
    }

    using TfrmFltBase::ShowSuperTolerance;

    std::unique_ptr<TFilter> NewFilter() const override
    {
        return std::make_unique<TWinCountFilter>();
    }
    void ConditionToControls(const QString& line) override
    {
        m_edtLine->setText(line);
    }
    QString ControlsToCondition() override
    {
        return m_edtLine->text();
    }

    QLineEdit* m_edtLine = nullptr;
};

// The same on the list view: the mask and the range in two columns; OK checks that there are lines.
class TLineEditor2 : public TfrmSupFltBase2
{
    Q_OBJECT

public:
    explicit TLineEditor2(QWidget* parent = nullptr)
        : TfrmSupFltBase2(parent)
    {
        m_edtLine = new QLineEdit(this);
        m_edtLine->setObjectName(QStringLiteral("edtLine"));
        ConditionLayout()->addWidget(m_edtLine);
        ConditionLayout()->addStretch(1);
        ShowSimulationPage(true);
        RefreshList(-1, true);
    }

    QStringList ListColumns() const override
    {
        return {QStringLiteral("场次"), QStringLiteral("范围")};
    }
    QString ListCell(const QString& line, int, int column) const override
    {
        return line.section(u':', column, column);
    }
    bool ValidateInput() override
    {
        if (Conditions().Count() == 0) {
            TShareFunc::WarningBox(QStringLiteral("对不起，请先设置过滤条件！"), this);
            return false;
        }
        return true;
    }
    void ConditionToControls(const QString& line) override
    {
        m_edtLine->setText(line);
    }
    QString ControlsToCondition() override
    {
        return m_edtLine->text();
    }

    QLineEdit* m_edtLine = nullptr;
};

namespace formtest {

    template <typename T> T* child(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    inline void click(QWidget* w, const QString& name)
    {
        QWidget* c = child<QWidget>(w, name);
        if (!c) {
            return;
        }
        // A check box or radio button takes the click on its indicator, which sits on the left.
        const bool indicator = c->inherits("QCheckBox") || c->inherits("QRadioButton");
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(indicator ? 6 : c->width() / 2, c->height() / 2));
    }

    // Clicks row `row` of a list box or list view, with keyboard modifiers.
    inline void clickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
    }

    inline QStringList rows(const QAbstractItemView* view)
    {
        QStringList list;
        for (int i = 0; i < view->model()->rowCount(); ++i) {
            list.append(view->model()->index(i, 0).data().toString());
        }
        return list;
    }

    inline void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    inline void choose(QComboBox* combo, const QString& text)
    {
        combo->setCurrentIndex(combo->findText(text));
    }

    // Runs step on the next modal window of type T once it is open. The step must close it.
    template <typename T> void whenModal(std::function<void(T*)> step)
    {
        QTimer::singleShot(0, [step] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            EXPECT_NE(w, nullptr) << "no modal " << T::staticMetaObject.className();
            if (w) {
                step(w);
            }
        });
    }

    inline void writeBets(const QString& file, const QByteArray& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The filter assistant of the main window, answering one range.
    class FakeAssistant : public TDllFilterHost
    {
    public:
        LtFltWindow ParentWindow() const override
        {
            return 0;
        }
        QString PickRange(const QString& itemName, const QString& params, int helpContext) override
        {
            asked.append(QStringLiteral("%1|%2|%3").arg(itemName, params).arg(helpContext));
            return answer;
        }
        QString answer;
        QStringList asked;
    };

} // namespace formtest
