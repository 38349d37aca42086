#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace ModalSteps {

    // Runs the steps on the modal window once it is up.
    inline void onModal(std::function<void(QWidget*)> steps)
    {
        QTimer::singleShot(0, [steps = std::move(steps)] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            steps(w);
        });
    }

} // namespace ModalSteps
