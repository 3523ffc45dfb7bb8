// The seven timer handlers: the whole story, one statement a step. They only
// read and set places, visibility, lamp colours, timers and Timer4Ticks; the
// setters mark what must be drawn again.
#include "prechod/TForm1.h"

namespace prechod {

using scene::clBlack;
using scene::clGreen;
using scene::clRed;
using scene::wrapAdd;

// Signal cycle: both signals switch between red and green.
void TForm1::Timer1Timer(TObject*)
{
    if (Shape12->BrushColor() == clRed) {
        Shape12->setBrushColor(clBlack);
        Shape13->setBrushColor(clGreen);
        Shape15->setBrushColor(clBlack);
        Shape14->setBrushColor(clGreen);
        Timer2->setEnabled(true);
    } else {
        Shape12->setBrushColor(clRed);
        Shape13->setBrushColor(clBlack);
        Shape15->setBrushColor(clRed);
        Shape14->setBrushColor(clBlack);
        Timer2->setEnabled(false);
    }
}

// Walker, step to the right; turns at the right side of the crossing.
void TForm1::Timer2Timer(TObject*)
{
    Image1->setLeft(wrapAdd(Image1->Left(), 12));
    if (Image1->Left() < 340)
        return;
    Image1->setVisible(false);
    Image2->setVisible(true);
    Image2->setLeft(336);
    Timer3->setEnabled(true);
    Timer2->setEnabled(false);
}

// Walker, step to the left on green; turns at the left side of the crossing.
void TForm1::Timer3Timer(TObject*)
{
    if (Shape14->BrushColor() == clGreen)
        Image2->setLeft(wrapAdd(Image2->Left(), -12));
    if (Image2->Left() > 104)
        return;
    Image2->setVisible(false);
    Image1->setLeft(80);
    Image1->setVisible(true);
    Timer2->setEnabled(true);
    Timer3->setEnabled(false);
}

// Quarrel: the old man scolds, the walker mocks, the charge begins.
void TForm1::Timer4Timer(TObject*)
{
    Timer4Ticks += 1;
    if (Timer4Ticks == 2) {
        Label1->setVisible(true);
        Image4->setVisible(true);
        Image3->setVisible(false);
    }
    if (Timer4Ticks == 3) {
        Label1->setVisible(false);
        Label2->setVisible(true);
        Image3->setVisible(true);
        Image4->setVisible(false);
    }
    if (Timer4Ticks == 4) {
        Image5->setVisible(true);
        Label3->setVisible(true);
        Image2->setVisible(false);
        Image1->setVisible(false);
        Timer5->setEnabled(true);
    }
}

// Charge and motorcycle: the old man runs at the road and is knocked down.
void TForm1::Timer5Timer(TObject*)
{
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    Label2->setVisible(false);
    Image3->setVisible(false);
    Image6->setVisible(true);
    Image6->setLeft(wrapAdd(Image6->Left(), -8));
    Image6->setTop(wrapAdd(Image6->Top(), -5));
    Image7->setVisible(true);
    Image7->setTop(wrapAdd(Image7->Top(), 5));
    if (Image6->Left() <= 180) {
        Image6->setVisible(false);
        Label3->setVisible(false);
        Label4->setVisible(true);
        Label5->setVisible(true);
        Image8->setVisible(true);
    }
    if (Image7->Top() >= 300)
        Timer6->setEnabled(true);
}

// Car: the old man gets up and is run over; the last tick starts the ending.
void TForm1::Timer6Timer(TObject*)
{
    Label6->setVisible(true);
    Label4->setVisible(false);
    Label5->setVisible(false);
    Image8->setVisible(false);
    Image9->setVisible(true);
    Image9->setTop(wrapAdd(Image9->Top(), 10));
    Image6->setVisible(true);
    Image6->setLeft(176);
    Image6->setTop(120);
    if (Image9->Top() >= 24) {
        Image6->setVisible(false);
        Image10->setVisible(true);
        Label6->setVisible(false);
        Label4->setVisible(true);
    }
    if (Image9->Top() < 300)
        return;
    Label4->setVisible(false);
    Timer7->setEnabled(true);
    Image5->setVisible(false);
    Image2->setVisible(true);
    Image2->setLeft(80);
    Image2->setTop(136);
    Timer6->setEnabled(false);
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    Timer5->setEnabled(false);
    Timer4->setEnabled(false);
}

// Ending: car off, walker off, the aeroplane comes down, "Happy End".
void TForm1::Timer7Timer(TObject*)
{
    Image9->setTop(wrapAdd(Image9->Top(), 100));
    Image2->setLeft(wrapAdd(Image2->Left(), -5));
    Image11->setVisible(true);
    Image11->setTop(wrapAdd(Image11->Top(), 8));
    if (Image11->Top() >= 300)
        Label7->setVisible(true);
}

} // namespace prechod
