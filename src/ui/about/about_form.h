#pragma once
#include <QWidget>

#include "platform/controls.h"

namespace ksr {

// The about box the user sees: product, three pages of credits, memory status.
class Tf_about : public QWidget {
    Q_OBJECT
public:
    Tf_about();
    void FormCreate();
    void Label25Click();
    void Label13Click();
    void Label15Click();
    void Label14Click();
    void HoverOver(TLabel* label);

    TShape *Shape2, *Shape1, *Shape5;
    TLabel *Label25, *Label1, *Label2, *Label8, *Label6, *Label3, *Label4, *Label14, *Label15, *Label16, *Label17,
        *Label13;
    TImage *Image2, *Image1;
    TPanel *Panel2, *Panel1, *Panel3;

private:
    void ShowPage(TPanel* page, TLabel* bold);
    bool shown_before_ = false;

protected:
    void showEvent(QShowEvent*) override;
};

// The older about box: created at start-up with its memory status, never shown.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    TForm3();
    void FormCreate();
    void BitBtn1Click();
    TLabel *Label7, *Label9;
    TBitBtn* BitBtn1;
};

extern Tf_about* f_about;
extern TForm3* Form3;

// Both boxes with their memory status, made once: after the main window is on the screen, or
// when the about box is asked for before that.
void CreateAboutBoxes();
void DestroyAboutBoxes();

// Modeless: the main window and its timers go on; a shown box comes to the front.
void ShowAboutBox();

// The about picture: 153 x 137, drawn.
QImage AboutPicture();

}  // namespace ksr
