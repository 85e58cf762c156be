#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include <QTimer>

// Notes the moment a box is first painted, measured on its clock, and which
// box it was; then closes it. Installed as an application event filter.
class BoxWatcher : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    qint64 shownAt = -1;
    QString box;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && event->type() == QEvent::Paint && shownAt < 0) {
            shownAt = clock->nsecsElapsed();
            box = dialog->objectName();
            QTimer::singleShot(0, dialog, &QDialog::accept);
        }
        return false;
    }
};
