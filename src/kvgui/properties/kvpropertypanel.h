// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/itemfields.h"
#include "map/viewtransform.h"

#include <QObject>

#include <optional>
#include <vector>

class QSlider;
class QWidget;
class TJSONObject;
class TTreeNodeJSON;
struct TPanelRow;

// What the panel needs of the window it sits in.
class TPanelHost
{
public:
    virtual ~TPanelHost() = default;
    virtual TJSONObject *Document() const = 0;
    virtual TTreeNodeJSON *SelectedNode() const = 0;
    virtual TWorldPoint ViewCenter() const = 0;
    virtual void RepaintMap() = 0;
    virtual void SeedChanged(int seed) = 0;
    virtual void GenerateTerrain() = 0;
    virtual void TerrainInputsChanged() = 0;
};

// The property panel: a column of captioned editors for the selected item,
// rebuilt when the selection changes. Every change in an editor is written
// into the document at once.
class TKVPropertyPanel : public QObject
{
    Q_OBJECT

public:
    static inline const QString BadAddressMessage = QStringLiteral("Rossz cím");

    TKVPropertyPanel(QWidget *panel, TPanelHost &host);
    ~TKVPropertyPanel() override;

    void BuildPanel();
    void LoadPanelValues();
    void PanelValueChanged(QWidget *editor);
    void PanelControlClick(QWidget *control);
    QWidget *FindPanelControl(int tag) const;
    void AddPosition();
    void RemovePosition();
    // Puts a value into the number box of the tag, if the panel has one, and
    // writes it back as typing would.
    void SetNumber(int tag, double value);

    TTreeNodeJSON *PanelNode() const { return m_panelNode; }
    bool PanelLoading() const { return m_panelLoading; }
    // Where the position slider stands, when the panel has one.
    std::optional<int> CurrentPosition() const;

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
    QSlider *PositionSlider() const;
    TFieldContext Context() const;
    void LoadValue(const Control &control);
    void WriteValue(const Control &control);
    void OpenModWebsite();

    QWidget *m_panel;
    TPanelHost &m_host;
    std::vector<Control> m_panelControls;
    TTreeNodeJSON *m_panelNode = nullptr;
    bool m_panelLoading = false;
    int m_panelTop = 0;
};
