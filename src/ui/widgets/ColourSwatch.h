#pragma once

#include <QLineEdit>

// A box that shows a colour and nothing else. Its text, which it does not show,
// is the colour in words, so a screen reader says the colour it shows.
class ColourSwatch final : public QLineEdit {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    // A colour number (core/Colours.h).
    void SetColour(int colour);

protected:
    void paintEvent(QPaintEvent* event) override;
};
