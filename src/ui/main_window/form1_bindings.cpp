// Which handler each control's events run.
#include "ui/main_window/form1.h"

namespace ksr {

// Connects the main window's controls to its handlers: each control's event slot gets a small
// lambda that captures the window and forwards to one member function, so the controls know
// nothing of the window's class. The constructor calls it once, after the Build methods, because
// every line dereferences a control pointer that they set. It only stores callbacks; the timers
// are enabled later in the constructor.
void TForm1::BindEvents() {
    // Image1 covers the whole of menu (281 by 153 from its corner), so a press over the picture
    // lands on the image and not on the panel. Both need the same three handlers for the panel to
    // respond across its full area.
    for (auto* c : std::initializer_list<MouseEvents*>{menu, Image1}) {
        c->OnMouseDown = [this](const MouseArgs& a) { menuMouseDown(a); };
        c->OnMouseMove = [this](const MouseArgs& a) { menuMouseMove(a); };
        c->OnMouseUp = [this](const MouseArgs& a) { menuMouseUp(a); };
    }
    for (auto* s : std::initializer_list<MouseEvents*>{Shape1, Shape5, Shape6}) {
        s->OnMouseMove = [this](const MouseArgs& a) { Shape1MouseMove(a); };
    }
    SpeedButton1->OnClick = [this] { Button1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    Image12->OnClick = [this] { Image12Click(); };

    Image9->OnClick = [this] { Image9Click(); };
    // Image10 and Image4 take press, move and release because they are dragged, while Image9 and
    // Image3 beneath them need just a click.
    Image10->OnMouseDown = [this](const MouseArgs& a) { Image10MouseDown(a); };
    Image10->OnMouseMove = [this](const MouseArgs& a) { Image10MouseMove(a); };
    Image10->OnMouseUp = [this](const MouseArgs& a) { Image10MouseUp(a); };
    Image3->OnClick = [this] { Image3Click(); };
    Image4->OnMouseDown = [this](const MouseArgs& a) { Image4MouseDown(a); };
    Image4->OnMouseMove = [this](const MouseArgs& a) { Image4MouseMove(a); };
    Image4->OnMouseUp = [this](const MouseArgs& a) { Image4MouseUp(a); };

    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    // BitBtn4 and BitBtn5 act on press and release separately, so their effect can last as long as
    // the button is held; a click would arrive only after the release.
    BitBtn4->OnMouseDown = [this](const MouseArgs& a) { BitBtn4MouseDown(a); };
    BitBtn4->OnMouseUp = [this](const MouseArgs& a) { BitBtn4MouseUp(a); };
    BitBtn5->OnMouseDown = [this](const MouseArgs& a) { BitBtn5MouseDown(a); };
    BitBtn5->OnMouseUp = [this](const MouseArgs& a) { BitBtn5MouseUp(a); };
    BitBtn6->OnClick = [this] { BitBtn6Click(); };
    BitBtn7->OnClick = [this] { BitBtn7Click(); };
    BitBtn12->OnClick = [this] { BitBtn12Click(); };

    ListBox1->OnDblClick = [this] { ListBox1DblClick(); };
    ListBox1->OnMouseDown = [this](const MouseArgs& a) { ListBox1MouseDown(a); };
    ListBox1->OnMouseUp = [this](const MouseArgs& a) { ListBox1MouseUp(a); };
    // The chain assigns the button first and then gives the label the same callback. The layout
    // hides these buttons, so the labels are what the user clicks.
    Label9->OnClick = BitBtn16->OnClick = [this] { BitBtn16Click(); };
    Label10->OnClick = BitBtn15->OnClick = [this] { BitBtn15Click(); };
    Label12->OnClick = BitBtn19->OnClick = [this] { BitBtn19Click(); };
    Label13->OnClick = BitBtn8->OnClick = [this] { BitBtn8Click(); };
    BitBtn18->OnClick = [this] { BitBtn18Click(); };
    Label9->OnMouseMove = [this](const MouseArgs& a) { Label9MouseMove(a); };
    Label10->OnMouseMove = [this](const MouseArgs& a) { Label10MouseMove(a); };
    Label12->OnMouseMove = [this](const MouseArgs& a) { Label12MouseMove(a); };
    Label13->OnMouseMove = [this](const MouseArgs& a) { Label13MouseMove(a); };
    // The playlist panel's own mouse events are bound to handlers that do nothing.
    Panel1->OnMouseDown = Panel1->OnMouseUp = Panel1->OnMouseMove = [](const MouseArgs&) {};

    ListBox3->OnDblClick = [this] { ListBox3DblClick(); };
    SpeedButton776->OnClick = [this] { SpeedButton776Click(); };
    DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
    DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };

    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
    Timer3->OnTimer = [this] { Timer3Timer(); };
}

}  // namespace ksr
