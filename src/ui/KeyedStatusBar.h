#pragma once

#include <QKeySequence>
#include <QStatusBar>

class QLabel;

// A status bar of panels known by their keys. An icon panel is a button: a
// click, Space, Return or its shortcut reports its key.
class KeyedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    using QStatusBar::QStatusBar;

    void AddIconPanel(const QString& key, const QPixmap& icon, const QString& toolTip, const QKeySequence& shortcut,
                      int width);
    void AddTextPanel(const QString& key, int minimumWidth);
    QLabel* TextPanel(const QString& key) const;

signals:
    void PanelClick(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
