// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/kvdocument.h"

#include <QObject>

#include <optional>
#include <vector>

class QSlider;
class QWidget;
struct TPanelRow;

// The property panel: a column of captioned editors for the selected item,
// rebuilt when the selection changes and refilled when the document
// changes, once per change. Every change in an editor goes into the document
// at once, as an edit the user can undo; the editor that sent it is not
// refilled, so its text and caret stay as the user typed them.
class TKVPropertyPanel : public QObject
{
    Q_OBJECT

public:
    static inline const QString BadAddressMessage = QStringLiteral("Rossz cím");

    TKVPropertyPanel(QWidget *panel, TKVDocument &document);
    ~TKVPropertyPanel() override;

    void BuildPanel();
    void LoadPanelValues();
    void PanelValueChanged(QWidget *editor);
    void PanelControlClick(QWidget *control);
    // Tab goes from the widget to the editors, top to bottom, whichever they are.
    void SetTabAfter(QWidget *previous) { m_tabAfter = previous; }

Q_SIGNALS:
    // The editors were rebuilt or refilled from the document.
    void Refreshed();
    // The user asks for a terrain generated anew from the document.
    void GenerateTerrainRequested();
    // The current item's "+": a position where new things go.
    void AddPositionRequested();
    // For the status bar: why an edit did not go in.
    void Told(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control
    {
        QWidget *Widget;
        const TPanelRow *Row; // nullptr for icons and captions
        bool Stretches;
    };

    void ClearPanel();
    void AddPanelLabel(const QString &caption, int icon);
    QWidget *AddPanelEditor(const TPanelRow &row);
    void AddPanelButton(const TPanelRow &row);
    void AddControl(QWidget *widget, const TPanelRow *row, int height);
    const Control *ControlOf(const QWidget *widget) const;
    void Refresh();
    void SelectionChanged();
    void LoadValue(const Control &control);
    // Shows a number row that holds something else; false when it showed so
    // already, so that the failure is told once, not at every refresh.
    bool ShowNotANumber(const Control &control);
    void ShowNoPosition(const Control &control);
    void WriteValue(const Control &control);
    void OpenModWebsite();
    void OrderTabs();

    QWidget *m_panel;
    TKVDocument &m_document;
    QWidget *m_tabAfter = nullptr;
    std::vector<Control> m_panelControls;
    // What the editors are built for.
    std::optional<TItemKind> m_panelKind;
    TJSONStreamClass *m_panelItem = nullptr;
    bool m_panelLoading = false;
    // The selection the editors were last filled for: a step that changed
    // values and the selection together has refilled them already.
    TSelection m_shownSelection;
    QWidget *m_sendingEditor = nullptr;
    int m_panelTop = 0;
};
