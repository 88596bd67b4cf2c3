// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvrecoveryquestion.h"

#include "kvcore/app/linediff.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/io/filefailure.h"
#include "kvcore/io/readfile.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/recovery/journalrecovery.h"
#include "kvcore/recovery/recoveryjournal.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/common/messagedlgcustom.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// More differing lines than a look can take in are not worth the wait.
constexpr int ShownLineLimit = 5000;

QStringList Lines(const QByteArray &utf8)
{
    // A final newline gives a last empty line; a carriage return stays on its line.
    return QString::fromUtf8(utf8).split(QLatin1Char('\n'));
}

// The lines that differ, "-" for the file's and "+" for the recovered ones,
// in the order of the text.
QString Differences(const QStringList &before, const QStringList &after)
{
    // Each vector holds one flag per line of the list it is indexed with: keptAfter for after,
    // keptBefore for before.
    const std::vector<bool> keptAfter = KeptLines(before, after);
    const std::vector<bool> keptBefore = KeptLines(after, before);
    QStringList shown;
    qsizetype i = 0;
    qsizetype j = 0;
    // The walk shows a removed line first, then an added one, and steps both lists over a kept
    // pair; if before is a,b,c and after is a,x,c with b and x not kept, it gives "- 2: b" then "+
    // 2: x".
    while ((i < before.size() || j < after.size()) && shown.size() < ShownLineLimit) {
        if (i < before.size() && !keptBefore[std::size_t(i)]) {
            shown.append(QStringLiteral("- %1: %2").arg(i + 1).arg(before[i]));
            ++i;
        } else if (j < after.size() && !keptAfter[std::size_t(j)]) {
            shown.append(QStringLiteral("+ %1: %2").arg(j + 1).arg(after[j]));
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    return shown.join(QLatin1Char('\n'));
}

QByteArray DiskText(const QString &dataFile)
{
    QFile file(dataFile);
    // A file that cannot be opened gives no text, so every recovered line shows as added.
    if (!OpenRegularFile(file))
        return {};
    const QByteArray bytes = file.readAll();
    // The file is read as code-page text and made UTF-8 to match the recovered side; if conversion
    // fails, the raw bytes are used.
    try {
        return QByteArray::fromStdString(AnsiToUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    } catch (const std::exception &) {
        return bytes;
    }
}

} // namespace

QString TKVRecoveryQuestion::Question(const TRecoveredDocument &recovered, const QString &dataFile)
{
    QString question = QStringLiteral("A Karvelin legutóbb nem zárult be rendesen. Visszaállítod a mentetlen "
                                      "változtatásokat? (%1 lépés, utoljára %2)")
                           .arg(recovered.Steps)
                           .arg(recovered.LastTime.toString(QStringLiteral("yyyy.MM.dd. HH:mm")));
    // A damaged journal tells the user that only the steps before the damage come back.
    if (recovered.Damaged)
        question +=
            QStringLiteral("\n\nA napló vége sérült; az előtte lévő %1 lépés állítható vissza.").arg(recovered.Steps);
    if (recovered.BaseChanged)
        question += QStringLiteral("\n\nA %1 azóta megváltozott.").arg(QDir::toNativeSeparators(dataFile));
    return question;
}

void TKVRecoveryQuestion::Ask(TRecoveryJournal &journal, TKVDocument &document, const QString &dataFile)
{
    std::optional<TRecoveredDocument> recovered;
    // Recovery is tried only while the journal is journaling; no recovered document skips the
    // question.
    if (journal.State() == TRecoveryJournal::TState::Journaling)
        recovered = RecoverDocument(journal.Entry(), dataFile);
    while (recovered) {
        // The captions go in the order of the buttons' flags: Open, Yes, Discard.
        const QMessageBox::StandardButton answer = MessageDlgCustom(
            ApplicationTitle, Question(*recovered, dataFile), QMessageBox::Question,
            QMessageBox::Open | QMessageBox::Yes | QMessageBox::Discard,
            {QStringLiteral("&Megnézem"), QStringLiteral("&Visszaállítás"), QStringLiteral("&Elvetés")},
            QMessageBox::Yes);
        // Viewing the differences asks the same question again.
        if (answer == QMessageBox::Open) {
            ShowDifferences(*recovered, dataFile);
            continue;
        }
        if (answer == QMessageBox::Discard) {
            try {
                // A failed put-aside returns before journal.Start, so the journal remains to be
                // recovered at the next start.
                PutAside(journal, *recovered);
            } catch (const std::exception &failure) {
                // The journal stays as it is for the next start.
                ShowMessage(nullptr,
                            QStringLiteral("A változtatások nem menthetők félre: %1").arg(FailureText(failure)));
                return;
            }
            break;
        }
        // Closed without an answer, too: restoring loses nothing, one undo
        // gives the file on disk.
        document.ReplaceRoot(std::move(recovered->Root), QStringLiteral("Visszaállítás"));
        // Over a file that changed meanwhile, a save asks first.
        if (recovered->BaseChanged)
            document.ForgetDiskStamp();
        break;
    }
    // Every path out of the loop except a failed put-aside starts the journal anew.
    journal.Start();
}

void TKVRecoveryQuestion::ShowDifferences(const TRecoveredDocument &recovered, const QString &dataFile)
{
    QDialog dialog(MessageBoxParent());
    dialog.setObjectName(QStringLiteral("KVRecoveryDifferences"));
    dialog.setWindowTitle(ApplicationTitle);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A lemezen lévő %1 és a visszaállítható változat eltérő sorai:")
                                     .arg(QDir::toNativeSeparators(dataFile)),
                                 &dialog));
    auto *lines = new QPlainTextEdit(&dialog);
    lines->setObjectName(QStringLiteral("KVRecoveryLines"));
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Both sides are UTF-8: the disk text converted, the recovered root written as UTF-8.
    lines->setPlainText(Differences(Lines(DiskText(dataFile)),
                                    Lines(QByteArray::fromStdString(WriteJSON(*recovered.Root, TJSONEncoding::Utf8)))));
    layout->addWidget(lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Vissza"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(800, 500);
    dialog.exec();
}

void TKVRecoveryQuestion::PutAside(TRecoveryJournal &journal, const TRecoveredDocument &recovered)
{
    // The discarded root is written in the code page, the encoding DiskText reads the data file
    // in; its failures reach Ask's handler.
    const QString kept = journal.Entry().KeepDiscarded(
        QByteArray::fromStdString(WriteJSON(*recovered.Root, TJSONEncoding::AnsiCodePage)),
        QDateTime::currentDateTime());
    ShowMessage(nullptr,
                QStringLiteral("Az elvetett változtatások itt maradnak meg:\n%1").arg(QDir::toNativeSeparators(kept)));
}
