// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvformabout.h"

#include "kvcore/app/version.h"
#include "kvgui/common/kvicons.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// The dialog has no layout: every child below is placed by hand inside this fixed 514 by 260 pixel
// client area.
constexpr QSize ClientSize(514, 260);
// The box keeps its own light colours whatever the desktop's: its texts are
// dark on them, also under a dark palette.
constexpr QRgb Background = 0xF4F4F4;
constexpr QRgb TextColor = 0x000000;
constexpr QRgb TitleColor = 0x2A2A2A;
// Pixel line height of the title, leading included, as WithLineHeight reads it.
constexpr int TitleHeight = 50;
constexpr int PictureSize = 222;
constexpr QRect PictureGeometry(0, 0, 224, 222);
// The texts start eight pixels right of the picture's 224-pixel width.
constexpr int TextLeft = 232;
constexpr int ButtonBarHeight = 40;
// Right aligned in the button bar: 404 + 100 leaves 10 pixels to the 514 edge, and the top at 226
// lies 6 pixels inside the bar, which starts at 260 − 40 = 220.
constexpr QRect ButtonGeometry(404, 226, 100, 28);

// A font whose lines are the given number of pixels high, leading included,
// the way the height of a font is given here.
QFont WithLineHeight(QFont font, int height)
{
    font.setPixelSize(height);
    // The first guess is measured and scaled down by the ratio of wanted to measured height:
    // asking for 50 and measuring 58 gives round(50 × 50 / 58) = 43 pixels.
    font.setPixelSize(qRound(height * static_cast<double>(height) / QFontMetrics(font).height()));
    return font;
}

QLabel *AddLabel(QWidget *parent, const char *name, const QString &text, int top)
{
    // With no layout, the label's position is set by hand and adjustSize makes it as large as its
    // text.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(TextLeft, top);
    label->adjustSize();
    return label;
}

} // namespace

TKVFormAbout::TKVFormAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("KVFormAbout"));
    setWindowTitle(QStringLiteral("A Karvelin névjegye"));
    setFixedSize(ClientSize);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(Background));
    background.setColor(QPalette::WindowText, QColor(TextColor));
    setPalette(background);
    // Without automatic filling, the Window colour set in the palette would not be painted behind
    // the children.
    setAutoFillBackground(true);

    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // A strip over the whole width along the bottom: y = 260 − 40 = 220, 40 pixels high.
    Shape1->setGeometry(0, ClientSize.height() - ButtonBarHeight, ClientSize.width(), ButtonBarHeight);
    QPalette buttonFace = Shape1->palette();
    // The strip paints its Window role, so the button colour is copied into that role to give it
    // the button face.
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    Shape1->setPalette(buttonFace);
    Shape1->setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(PictureGeometry);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(KVIcons::Application().pixmap(PictureSize, PictureSize));

    Label1 = new QLabel(QStringLiteral("Karvelin"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title = WithLineHeight(Label1->font(), TitleHeight);
    title.setBold(true);
    Label1->setFont(title);
    QPalette titleColor = Label1->palette();
    titleColor.setColor(QPalette::WindowText, QColor(TitleColor));
    Label1->setPalette(titleColor);
    Label1->move(TextLeft, 16);
    Label1->adjustSize();

    Label2 = AddLabel(this, "Label2", QString::fromStdString(KarvelinVersionText()), 72);
    Label3 = AddLabel(this, "Label3", QStringLiteral("Programozta: a Karvelin fejlesztői"), 104);
    Label4 = AddLabel(this, "Label4", QStringLiteral("Ikonok: ") + IconSetName, 128);
    Label4->setCursor(Qt::PointingHandCursor);
    // The label has no click signal of its own: the dialog's eventFilter turns a release on it
    // into Label4Click.
    Label4->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(ButtonGeometry);
    // Enter closes the box through this button.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    const QWidget *reference = parent ? parent : this;
    // The available geometry leaves out task bars and docks. Without a parent the dialog's own
    // screen is used.
    if (const QScreen *screen = reference->screen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TKVFormAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Acting on release, and only inside the label, lets a press be cancelled by dragging off it,
    // as with a button.
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && Label4->rect().contains(mouse->position().toPoint())) {
            Label4Click();
            // Returning true consumes the release so the label does not handle it again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKVFormAbout::Label4Click()
{
    // Opened in the desktop's browser; a failure to open is ignored.
    QDesktopServices::openUrl(IconSetPage);
}
