// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/documentcheck.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The check window: lists what the editor would stumble on in the document,
// item by item; activating a finding asks for its item to be selected. It
// reads the document only through the source it is given and shows the
// document as it was at the last Refresh.
class TKVFormCheck : public QWidget
{
    Q_OBJECT

public:
    using TDocumentSource = std::function<const TJSONObject *()>;

    TKVFormCheck(QWidget *owner, TDocumentSource document);

    QTreeWidget *FindingList() const { return m_list; }
    QLabel *Summary() const { return m_summary; }

public Q_SLOTS:
    void Refresh();

Q_SIGNALS:
    // The node of a finding: its kind and the value behind it (nullptr for
    // fixed and section nodes).
    void ItemRequested(TItemKind kind, const TJSONStreamClass *item);

private:
    void FindingActivated(QTreeWidgetItem *row);

    TDocumentSource m_document;
    std::vector<TCheckFinding> m_findings;
    QTreeWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
};
