#pragma once

// The program's own viewer of its help pages, for a desktop without a browser to open them: the
// page with its links, "后退", "前进" and "关闭". One window, reused for every page.

#include <QUrl>

#include "ui/common/BaseForm.h"

class QPushButton;
class QTextBrowser;

class TfrmHelpView : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmHelpView(QWidget* parent = nullptr);
    ~TfrmHelpView() override;

    // Shows the page in the open viewer, or in a new one that closes itself; returns the viewer.
    static TfrmHelpView* ShowPage(const QUrl& page, QWidget* parent = nullptr);

    void SetPage(const QUrl& page);
    QUrl Page() const;

private:
    void updateTitle();

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_btnBack = nullptr;
    QPushButton* m_btnForward = nullptr;
};
