/*
 * Moves a label through a panel in timer steps. The motion object holds the messages, position and
 * current link, while this class measures the text, moves the label and tracks the mouse. Product,
 * address and panel must be set before activation. A fetch then delivers messages while the timer
 * already runs, and each tick passes on the panel width and hover state before the label is
 * placed.
 */
#include "ui/services/AdTextLink.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "services/AsyncCall.h"
#include "ui/common/BaseFrame.h"

namespace {

    constexpr int DefaultInterval = 150;
    constexpr int DefaultStepLen = 3;
    constexpr int MinInterval = 10;

} // namespace

TAdTextLink::TAdTextLink(QObject* owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("adTextLink"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrAdText"));
    m_timer->setInterval(DefaultInterval);
    connect(m_timer, &QTimer::timeout, this, &TAdTextLink::TimerTick);
    // Has no parent until SetPanel, which is why the destructor deletes it. Once it is a child of
    // the panel, the panel may delete it first; the destroyed handler then clears the pointer that
    // the other methods test.
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("lblAdText"));
    // The host's texts are plain text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->setMouseTracking(true);
    m_label->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    m_label->installEventFilter(this);
    connect(m_label, &QObject::destroyed, this, [this] {
        m_label = nullptr;
    });
    m_motion.SetStepLen(DefaultStepLen);
    // Gives adUrl a link before any message has been shown.
    m_motion.SetLink(TServerConfig::WebHost());
}

TAdTextLink::~TAdTextLink()
{
    m_timer->stop();
    if (m_label) {
        m_label->removeEventFilter(this);
        delete m_label;
    }
}

void TAdTextLink::SetApp(const QString& product)
{
    m_product = product;
}

void TAdTextLink::SetPanel(QWidget* panel)
{
    m_panel = panel;
    if (m_label) {
        m_label->setParent(panel);
        m_label->hide();
    }
}

QLabel* TAdTextLink::Label() const
{
    return m_label;
}

void TAdTextLink::SetActive(bool value)
{
    if (!value) {
        m_timer->stop();
        return;
    }
    const QString address = TAdTextList::MessageUrl(m_host, m_product);
    if (address.isEmpty() || !m_panel || !m_label) {
        return;
    }
    // The optional tells a fetch without a result from a list: without one, the current messages
    // stay. The signal is sent in both cases.
    auto messages = std::make_shared<std::optional<TArrAdRec>>();
    QPointer<TAdTextLink> self(this);
    TAsyncCall::Create(
        [messages, product = m_product](const QString& url) {
            *messages = TAdTextList::Fetch(url, product);
        },
        [self, messages](TAsyncCall&) {
            if (!self) {
                return;
            }
            if (*messages) {
                self->m_motion.SetMessages(**messages);
            }
            Q_EMIT self->messagesLoaded();
        },
        address);
    PlaceLabel();
    m_timer->start();
}

bool TAdTextLink::Active() const
{
    return m_timer->isActive();
}

void TAdTextLink::SetAdHostUrl(const QString& address)
{
    m_host = address.trimmed();
}

const QString& TAdTextLink::AdHostUrl() const
{
    return m_host;
}

QString TAdTextLink::adUrl() const
{
    return m_motion.Link();
}

QString TAdTextLink::adText() const
{
    return m_label ? m_label->text() : QString();
}

void TAdTextLink::SetadText(const QString& text)
{
    if (m_label) {
        m_label->setText(text);
        m_label->adjustSize();
    }
}

int TAdTextLink::AdInterval() const
{
    return m_timer->interval();
}

void TAdTextLink::SetAdInterval(int interval)
{
    // The limit itself is refused: 10 leaves the interval as it was, 11 is taken.
    if (interval > MinInterval) {
        m_timer->setInterval(interval);
    }
}

int TAdTextLink::AdStepLen() const
{
    return m_motion.StepLen();
}

void TAdTextLink::SetAdStepLen(int pixels)
{
    m_motion.SetStepLen(pixels);
}

const TTickerMotion& TAdTextLink::Motion() const
{
    return m_motion;
}

void TAdTextLink::PlaceLabel()
{
    if (!m_panel || !m_label) {
        return;
    }
    m_motion.SetPanelWidth(m_panel->width());
    m_motion.Place();
    showMotion();
}

void TAdTextLink::showMotion()
{
    // Centres the line vertically: a panel of 24 and a label of 16 give 4. A label taller than the
    // panel would give a negative top, so it starts at 0. Callers must have checked both the panel
    // and the label.
    const int top = qMax(0, (m_panel->height() - m_label->height()) / 2);
    m_label->move(m_motion.Left(), top);
    m_label->setVisible(!m_motion.Caption().isEmpty());
}

void TAdTextLink::TimerTick()
{
    if (!m_panel || !m_label) {
        return;
    }
    const QString before = m_motion.Caption();
    const int index = m_motion.Index();
    // Read again at each step, so a resized panel takes effect at the next tick.
    m_motion.SetPanelWidth(m_panel->width());
    // The motion can't measure text itself, so the callback puts the caption into the label, fits
    // the label to it and returns the resulting width in pixels.
    m_motion.Tick(m_hover, [this](const QString& caption) {
        m_label->setText(caption);
        m_label->adjustSize();
        return m_label->width();
    });
    // Both are compared because either can change alone: two messages may have the same caption,
    // and a newly fetched list may put another caption at the same index. Otherwise the tooltip is
    // left untouched.
    if (m_motion.Index() != index || m_motion.Caption() != before) {
        const QString hint = m_motion.Hint();
        m_label->setToolTip(hint.isEmpty() ? QString() : TfraBase::PlainHint(hint));
    }
    showMotion();
}

void TAdTextLink::LabelClick()
{
    const QString link = m_motion.Link();
    if (TAdTextList::IsLinkActive(link)) {
        TShareFunc::OpenInBrowser(link);
    }
}

bool TAdTextLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The position is relative to the label, and moves with a button held also arrive from
            // outside it, hence the range tests. Adding the label's x gives the panel position,
            // which must be right of the panel's left edge: with the label at -50, a point at 30
            // lies at -20 and does not count as hovering.
            m_hover = p.x() >= 0 && p.x() <= m_label->width() && p.x() + m_label->x() > 0 && p.y() >= 0 &&
                      p.y() <= m_label->height();
            break;
        }
        case QEvent::Enter:
            m_hover = true;
            break;
        case QEvent::Leave:
            m_hover = false;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                LabelClick();
            }
            break;
        default:
            break;
        }
    }
    // The base returns false, so the label still handles the events observed here.
    return QObject::eventFilter(watched, event);
}
