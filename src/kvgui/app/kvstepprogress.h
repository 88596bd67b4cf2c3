// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;
class TKVDocument;

// Shows how far a step of many items is, over the window, and keeps the
// window painting meanwhile. The user's input waits for the step's end: a
// key or a click in the middle of a step would edit a document half made.
class TKVStepProgress : public QObject
{
    Q_OBJECT

public:
    TKVStepProgress(TKVDocument &document, QWidget &window);
    ~TKVStepProgress() override;

private:
    void Follow(const QString &step, int done, int total);

    QWidget &m_window;
    QPointer<QProgressDialog> m_dialog;
};
