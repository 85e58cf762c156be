#include "MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace zaviltor {

namespace {

enum class BoxIcon { None, Error };

void showBox(const QString& text, BoxIcon icon, const char* objectName)
{
    // No parent: the box is centred on the screen rather than on the window,
    // and being application-modal it still blocks the window.
    QDialog box;
    box.setObjectName(QLatin1String(objectName));
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setWindowModality(Qt::ApplicationModal);

    auto* row = new QHBoxLayout;
    if (icon == BoxIcon::Error) {
        auto* picture = new QLabel(&box);
        picture->setObjectName(QStringLiteral("icon"));
        const QStyle* style = box.style();
        const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        picture->setPixmap(style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box)
                               .pixmap(QSize(size, size), box.devicePixelRatio()));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }

    // The text is the player's own in an error: it is shown as plain text, never as markup.
    auto* label = new QLabel(&box);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // As wide as the text needs, and wrapped at half the screen's width.
    const QScreen* screen = box.screen();
    const int limit = screen ? screen->availableGeometry().width() / 2 : 512;
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, limit, 0), Qt::TextWordWrap, text);
    label->setFixedWidth(qMin(needed.width(), limit));
    row->addWidget(label, 1);

    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto* column = new QVBoxLayout(&box);
    column->addLayout(row);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    ok->setFocus();
    // Esc rejects the dialog, which closes it as OK does.
    box.exec();
}

} // namespace

void showMessageBox(const QString& text)
{
    showBox(text, BoxIcon::None, "messageBox");
}

void showErrorBox(const QString& message)
{
    showBox(withFullStop(message), BoxIcon::Error, "errorBox");
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace zaviltor
