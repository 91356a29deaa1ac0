#pragma once

#include <QStatusBar>

class QLabel;

// A status bar of panels known by their keys; a click on a panel reports its key.
class KeyedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    using QStatusBar::QStatusBar;

    void AddIconPanel(const QString& key, const QPixmap& icon, const QString& toolTip, int width);
    void AddTextPanel(const QString& key, int minimumWidth);
    QLabel* Panel(const QString& key) const;

signals:
    void PanelClick(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddPanel(const QString& key, int width, int stretch);
};
