// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/documentcheck.h"

#include <QWidget>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TKVDocument;

// The check window: lists what the editor would stumble on in the document,
// item by item, and follows its changes; activating a finding selects its
// item in the document.
class TKVFormCheck : public QWidget
{
    Q_OBJECT

public:
    TKVFormCheck(QWidget *owner, TKVDocument &document);

private:
    void Refresh();
    void FindingActivated(QTreeWidgetItem *row);

    TKVDocument &m_document;
    std::vector<TCheckFinding> m_findings;
    QTreeWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
};
