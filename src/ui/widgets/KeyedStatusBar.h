#pragma once

#include <QKeySequence>
#include <QStatusBar>

class QLabel;
class QToolButton;

// A status bar of panels known by their keys (their objectNames). An icon panel
// is a button: a click, Space, Return or its shortcut presses it.
class KeyedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    using QStatusBar::QStatusBar;

    QToolButton* AddIconPanel(const QString& key, const QPixmap& icon, const QString& toolTip,
                              const QKeySequence& shortcut, int width);
    void AddTextPanel(const QString& key, int minimumWidth);
    QLabel* TextPanel(const QString& key) const;
    // The whole text shows, in the panel or in its tip.
    void SetPanelText(const QString& key, const QString& text);
    // A note that the panel's tip always shows, after its text when that does not fit.
    void SetPanelNote(const QString& key, const QString& note);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
