// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the message boxes that the code under test opens, in order: each
// answer clicks the button with the given caption (without '&'), or, written
// as a key in angle brackets ("<Return>", "<Escape>"), presses that key on
// the box as a user would. Records what each box said, so the test can check
// it afterwards.
class DialogAnswerer
{
public:
    struct Seen
    {
        QString ObjectName;
        QString Title;
        QString Text;
        QStringList Buttons;
        QRect Geometry;  // where the box stood on the screen
        QString Default; // the caption of the button Enter presses
        QString Note;    // what the test noted of the moment the box showed
    };

    explicit DialogAnswerer(QStringList answers)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    const QList<Seen> &Boxes() const { return m_seen; }
    // Asked as each box shows, for what the test wants to know of that moment.
    void NoteWith(std::function<QString()> note) { m_note = std::move(note); }
    bool AllAnswered() const { return m_answers.isEmpty(); }

private:
    void Poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_lastBox)
            return;
        Seen seen{box->objectName(),
                  box->windowTitle(),
                  box->text(),
                  {},
                  box->frameGeometry(),
                  {},
                  m_note ? m_note() : QString()};
        if (const QPushButton *defaultButton = box->defaultButton())
            seen.Default = defaultButton->text().remove(QLatin1Char('&'));
        QAbstractButton *answerButton = nullptr;
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.first();
        for (QAbstractButton *button : box->buttons()) {
            const QString caption = button->text().remove(QLatin1Char('&'));
            seen.Buttons.append(caption);
            if (caption == answer)
                answerButton = button;
        }
        m_seen.append(seen);
        m_lastBox = box;
        if (answer.startsWith(QLatin1Char('<')) && answer.endsWith(QLatin1Char('>'))) {
            m_answers.removeFirst();
            const QKeySequence key = QKeySequence::fromString(answer.mid(1, answer.size() - 2));
            QTest::keyClick(box, key[0].key(), key[0].keyboardModifiers());
            return;
        }
        if (!answerButton) {
            // An unexpected box: close it so the test fails instead of hanging.
            box->reject();
            return;
        }
        m_answers.removeFirst();
        answerButton->click();
    }

    QStringList m_answers;
    QList<Seen> m_seen;
    std::function<QString()> m_note;
    QTimer m_timer;
    QPointer<QMessageBox> m_lastBox;
};
