// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvformwelcome.h"

#include "kvcore/app/gamefolders.h"
#include "kvcore/document/kvdocument.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvgamefolderchoice.h"
#include "kvgui/common/kvicons.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The application icon is drawn at 64 by 64 pixels, at the top of its column.
constexpr int PictureSize = 64;
// A fixed width, so the welcome text wraps onto several lines instead of widening the dialog.
constexpr int TextWidth = 380;

} // namespace

TKVFormWelcome::TKVFormWelcome(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KVFormWelcome"));
    setWindowTitle(ApplicationTitle);

    auto *picture = new QLabel(this);
    picture->setPixmap(KVIcons::Application().pixmap(PictureSize, PictureSize));
    picture->setAlignment(Qt::AlignTop);

    auto *title = new QLabel(QStringLiteral("Üdvözöl a Karvelin!"), this);
    title->setObjectName(QStringLiteral("KVWelcomeTitle"));
    QFont titleFont = title->font();
    // The title is half as large again as the dialog's font, and bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);

    // The data file's name is shown with the platform's own path separators.
    auto *text = new QLabel(QStringLiteral("A Karvelin a Brondal játékmappájában dolgozik, abban, amelyikben a %1 "
                                           "van. Nyisd meg a játék mappáját, vagy ismerkedj a szerkesztővel a "
                                           "minta játékmappán.")
                                .arg(QDir::toNativeSeparators(TKVDocument::FileName)),
                            this);
    text->setObjectName(QStringLiteral("KVWelcomeText"));
    text->setWordWrap(true);
    text->setFixedWidth(TextWidth);

    m_openFolder = new QPushButton(QStringLiteral("&Játékmappa megnyitása…"), this);
    m_openFolder->setObjectName(QStringLiteral("KVOpenFolderButton"));
    m_openFolder->setDefault(true);
    m_openSample = new QPushButton(QStringLiteral("A &minta játékmappa megnyitása"), this);
    m_openSample->setObjectName(QStringLiteral("KVOpenSampleButton"));
    // Checked only once, when the dialog is built: without an installed sample the button stays
    // disabled, and its tooltip tells why.
    if (InstalledSampleFolder(QCoreApplication::applicationDirPath()).isEmpty()) {
        m_openSample->setEnabled(false);
        m_openSample->setToolTip(QStringLiteral("A minta játékmappa nincs telepítve."));
    }
    auto *quit = new QPushButton(QStringLiteral("&Kilépés"), this);
    quit->setObjectName(QStringLiteral("KVQuitButton"));
    connect(m_openFolder, &QPushButton::clicked, this, &TKVFormWelcome::OpenFolder);
    connect(m_openSample, &QPushButton::clicked, this, &TKVFormWelcome::OpenSample);
    // Quitting rejects the dialog, and no folder is set.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(text);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_openFolder);
    buttons->addWidget(m_openSample);
    buttons->addStretch();
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Twice the layout's spacing separates the texts from the buttons.
    layout->addSpacing(layout->spacing() * 2);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TKVFormWelcome::OpenFolder()
{
    // Both buttons end in Choose, which closes the dialog only when there is a folder.
    Choose(AskGameFolder(this));
}

void TKVFormWelcome::OpenSample()
{
    Choose(SampleGameFolder(this));
}

void TKVFormWelcome::Choose(const std::optional<QString> &folder)
{
    // Nothing came back, because the user cancelled or the helper refused the folder and showed
    // its message, so the dialog stays open for another try.
    if (!folder)
        return;
    // The folder is stored before accepting, so Folder() returns it once exec returns.
    m_folder = *folder;
    accept();
}
