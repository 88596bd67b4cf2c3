// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/lint/kvformcheck.h"

#include "kvcore/document/kvdocument.h"
#include "kvgui/common/kverrordialog.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize InitialSize(760, 280);
// The column indices follow the order of the header labels.
enum Column { SeverityColumn, PlaceColumn, MessageColumn };

} // namespace

TKVFormCheck::TKVFormCheck(QWidget *owner, TKVDocument &document)
    : QWidget(owner, Qt::Tool)
    , m_document(document)
{
    setObjectName(QStringLiteral("KVFormCheck"));
    setWindowTitle(QStringLiteral("Ellenőrzés"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(InitialSize);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("FindingList"));
    m_list->setHeaderLabels({QStringLiteral("Súlyosság"), QStringLiteral("Hely"), QStringLiteral("Üzenet")});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Severity and place fit their contents; the message column stretches to fill the rest.
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setToolTip(QStringLiteral("Dupla kattintás vagy Enter: az elem kijelölése"));
    // Double-click, and Enter for the keyboard.
    ConnectAction(m_list, &QTreeWidget::itemActivated, this, &TKVFormCheck::FindingActivated);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_summary);

    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // Every change to the document rebuilds the whole list.
    document.ConnectChanges(this, &TKVFormCheck::Refresh);
    Refresh();
}

void TKVFormCheck::Refresh()
{
    // Row i of the list is finding i, which FindingActivated relies on to map a row back.
    m_findings = CheckDocument(*m_document.Root());
    // Old rows are deleted before new ones are added, so the list never mixes two checks.
    m_list->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const TCheckFinding &finding : m_findings) {
        const bool error = finding.Severity == TCheckSeverity::Error;
        auto *row = new QTreeWidgetItem(m_list, {QString::fromUtf8(SeverityText(finding.Severity)),
                                                 QString::fromStdString(finding.Place),
                                                 QString::fromStdString(finding.Message)});
        row->setIcon(SeverityColumn, error ? errorIcon : warningIcon);
        // Long places and messages, cut by the column width, show whole as tooltips.
        row->setToolTip(MessageColumn, row->text(MessageColumn));
        row->setToolTip(PlaceColumn, row->text(PlaceColumn));
    }
    // Only Error counts as an error; every other severity counts as a warning. Example: three
    // findings with one error give counts of 1 and 2.
    const auto errors = std::ranges::count(m_findings, TCheckSeverity::Error, &TCheckFinding::Severity);
    const auto warnings = static_cast<qsizetype>(m_findings.size()) - errors;
    // An empty check gets its own text instead of two zero counts.
    m_summary->setText(m_findings.empty() ? QStringLiteral("Nincs hiba.")
                                          : QStringLiteral("%1 hiba, %2 figyelmeztetés").arg(errors).arg(warnings));
}

void TKVFormCheck::FindingActivated(QTreeWidgetItem *row)
{
    // The row is found by its top-level position; one outside the findings is ignored.
    const int index = m_list->indexOfTopLevelItem(row);
    if (index < 0 || index >= static_cast<int>(m_findings.size()))
        return;
    // An item for which the document finds no selection leaves the current selection unchanged.
    const TCheckFinding &finding = m_findings[static_cast<std::size_t>(index)];
    // A finding on a fixed node has no item.
    if (!finding.Item)
        m_document.Select({finding.Kind});
    else if (const std::optional<TSelection> item =
                 m_document.SelectionOf(const_cast<TJSONStreamClass *>(finding.Item)))
        m_document.Select(*item);
}
