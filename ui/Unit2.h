#pragma once

#include "Game.h"
#include "Host.h"

#include <QAccessibleInterface>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <memory>

class QLabel;

namespace Ui {
class TForm2;
}

// Works around gnome-shell-old-size (docs/workarounds.md).

namespace zaviltor {

class Announcer;

// The game's one window: the rules text, the two buttons, the acid and water
// fields and the two counts. It hosts the game and hands it the clicks.
class TForm2 : public QWidget, public Host {
    Q_OBJECT

public:
    // Expects a draw from 0 to 99 for the game; by default the clock-seeded one.
    explicit TForm2(Game::Draw draw = {}, QWidget* parent = nullptr);
    ~TForm2() override;

    const GameState& gameState() const { return m_game.state(); }

    // The window's outer size as designed, frame and caption bar included.
    static constexpr QSize OuterSize{345, 412};

    // Expects a factor; draws the form scaled by it from its design (1 as
    // designed), as the desktop's text size asks.
    void setTextScale(qreal scale);
    qreal textScale() const { return m_textScale; }

    // Fits the window's outer size to its frame anew, as its screen's scale
    // has changed.
    void refitOuterSize();

    // The window's accessible face, a frame as a main window's is, for
    // QAccessible::installFactory: screen readers follow the active window
    // by the activations only a frame's face sends.
    static QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

Q_SIGNALS:
    // The game has ended: the application's event loop should finish.
    void endRequested();

private:
    void Button1Click();
    void Button2Click();

    // Host: the acid amount is Edit1, the water Edit2, the attempts
    // Label6 and the explosions Label7.
    void showAcidAmount(std::int32_t amount) override;
    void clearAcidAmount() override;
    void showAttempts(std::int32_t count) override;
    void showExplosions(std::int32_t count) override;
    std::string waterText() const override;
    std::string decimalSeparator() const override;
    void tell(const std::string& message) override;
    void end() override;

    // The constructor's steps.
    void layOutRules();
    void keepTheDesign();
    void warnOfRefusals();
    void addWindowKeys();

    void setCount(QLabel* count, const QLabel* title, std::int32_t value);
    // Returns both counts as a screen reader hears them.
    QString countsHeard() const;
    // How a warning names a field: on its own (lower case, "pole"), after
    // "do" ("do pole") and full ("plné"), in the field's own gender.
    struct FieldWords {
        QString nominative;
        QString afterDo;
        QString full;
    };
    void refuseLongText(const FieldWords& where, qsizetype maxLength, qsizetype inserted,
                        qsizetype room, bool typed);
    void fitOuterSize();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TForm2> ui;
    Game m_game;
    std::string m_decimalSeparator;
    QMargins m_fittedMargins{-1, -1, -1, -1};
    // Each control of the form with its place and size as designed.
    struct Designed {
        QWidget* control;
        QRect geometry;
    };
    QList<Designed> m_designed;
    QSize m_designedMinimum;
    qreal m_textScale = 1.0;
    // Whether the outer size is to be asked for until the window has it,
    // and how often it has been since it was to be refitted.
    bool m_refitPending = false;
    int m_refitAsks = 0;
    static constexpr int maxRefitAsks = 4;
    Announcer* m_announcer = nullptr;
    // Whether a refusal's warning is open.
    bool m_warningOpen = false;
};

} // namespace zaviltor
