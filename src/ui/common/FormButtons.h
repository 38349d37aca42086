#pragma once

// The push buttons the windows build in code.

#include <QLatin1StringView>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

namespace FormButtons {

    // Named for the window tests; Enter in an edit of the window does not press it.
    inline QPushButton* button(const char* name, const QString& text, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1StringView(name));
        b->setAutoDefault(false);
        return b;
    }
    // The same with the text first, as most windows write it.
    inline QPushButton* button(const QString& text, const char* name, QWidget* parent)
    {
        return button(name, text, parent);
    }
    // The same for names composed at run time.
    inline QPushButton* button(const QString& text, const QString& name, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    }

    // A button of a dialog's button row, wide enough for a four-character caption.
    inline QPushButton* wideButton(const char* name, const QString& text, QWidget* parent)
    {
        auto* b = button(name, text, parent);
        b->setMinimumWidth(72);
        return b;
    }
    inline QPushButton* wideButton(const QString& text, const char* name, QWidget* parent)
    {
        return wideButton(name, text, parent);
    }

    // Named only: in a dialog it keeps Qt's auto-default, so Enter presses the focused button.
    inline QPushButton* plainButton(const QString& text, const char* name, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1StringView(name));
        return b;
    }
    inline QPushButton* widePlainButton(const QString& text, const char* name, QWidget* parent)
    {
        auto* b = plainButton(text, name, parent);
        b->setMinimumWidth(72);
        return b;
    }

    inline QRadioButton* radio(const char* name, const QString& text, QWidget* parent)
    {
        auto* r = new QRadioButton(text, parent);
        r->setObjectName(QLatin1StringView(name));
        return r;
    }

} // namespace FormButtons
