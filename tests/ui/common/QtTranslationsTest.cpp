// The program is Chinese throughout: after the start-up, Qt's own standard buttons and file
// dialogs speak Chinese too, whatever the language of the desktop.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "ModalSteps.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/GuiPrompter.h"
#include "ui/common/UiStartup.h"

#include <gtest/gtest.h>

namespace {

    using ModalSteps::onModal;

    TEST(QtTranslations, StandardButtonsAndFileDialogsSpeakChinese)
    {
        TestContext t{AddEngineStartupSteps,
                      AddDataStartupSteps,
                      AddFiltersStartupSteps,
                      AddServicesStartupSteps,
                      AddUiStartupSteps};
        GuiPrompter gui;

        // The save question of closing: "[是] 保存… [否] 不保存… [取消] 取消当前操作".
        QStringList buttons;
        onModal([&buttons](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) {
                buttons.append(b->text().remove(u'&'));
            }
            box->button(QMessageBox::Cancel)->click();
        });
        Prompter::Message question;
        question.icon = Prompter::Icon::Question;
        question.text = QStringLiteral("投注方案已经修改，是否保存？");
        question.buttons = Prompter::Yes | Prompter::No | Prompter::Cancel;
        EXPECT_EQ(gui.message(question), Prompter::Cancel);
        ASSERT_EQ(buttons.size(), 3);
        for (const char16_t* text : {u"是", u"否", u"取消"}) {
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [text](const QString& b) {
                return b.startsWith(QString::fromUtf16(text));
            })) << buttons.join(u' ').toStdString();
        }

        // A save dialog: its labels and its buttons.
        QStringList labels;
        QStringList dialogButtons;
        onModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            for (const QLabel* l : dialog->findChildren<QLabel*>()) {
                labels.append(l->text().remove(u'&'));
            }
            for (const QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons()) {
                dialogButtons.append(b->text().remove(u'&'));
            }
            dialog->reject();
        });
        Prompter::FileRequest save;
        save.mode = Prompter::FileRequest::Save;
        save.filter = QStringLiteral("投注结果文件(*.txt)|*.txt");
        save.folder = t.folder();
        EXPECT_TRUE(gui.chooseFiles(save).files.isEmpty());
        const QString all = labels.join(u'|') + u'|' + dialogButtons.join(u'|');
        EXPECT_TRUE(all.contains(QStringLiteral("文件名"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("保存"))) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("File name"))) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("Look in"))) << all.toStdString();
    }

} // namespace
