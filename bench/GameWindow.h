#pragma once

#include "AppShell.h"
#include "Unit2.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

// The game as the benchmarks drive it: the application set up as the game
// sets it up, and its window on screen with an acid amount of 60 drawn,
// which needs 140 of water.
class GameWindow {
public:
    GameWindow(int& argc, char** argv)
        : m_app(argc, argv)
    {
        zaviltor::setUpApplication();
        m_form = std::make_unique<zaviltor::TForm2>([] { return 10; });
        m_form->show();
        m_shown = QTest::qWaitForWindowExposed(m_form.get());
        if (m_shown)
            QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
    }

    // Whether the window came on screen.
    bool shown() const { return m_shown; }
    zaviltor::TForm2& form() { return *m_form; }
    QApplication& app() { return m_app; }

private:
    QApplication m_app;
    std::unique_ptr<zaviltor::TForm2> m_form;
    bool m_shown = false;
};
