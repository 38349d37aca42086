#pragma once

// The push buttons the windows build in code.

#include <QLatin1StringView>
#include <QPushButton>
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

} // namespace FormButtons
