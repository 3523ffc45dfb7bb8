#pragma once

#include "scene/Components.h"
#include "scene/Form.h"
#include "scene/FormFactory.h"
#include "scene/Loader.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace prechod {

using scene::TImage;
using scene::TLabel;
using scene::TObject;
using scene::TShape;
using scene::TTimer;

// The animation's one counter, of the unit rather than of the form. Its
// changes are reported through the form that is alive: a TForm1 links
// itself when it is made and unlinks itself when it goes, so the counter
// never holds a form that is gone.
class UnitCounter {
public:
    explicit UnitCounter(std::string_view name)
        : m_name(name)
    {
    }
    operator std::int32_t() const { return m_value; }
    // Adds with 32-bit wrap-around and reports the change to the linked form's observer.
    UnitCounter& operator+=(std::int32_t delta);
    // Back to 0, as at the program's start.
    void reset() { m_value = 0; }
    // Changes are reported through `form` from now on.
    void link(const scene::TForm& form) { m_form = &form; }
    // `form` is going: nothing is reported through it any more.
    void unlink(const scene::TForm& form);

private:
    std::string_view m_name;
    std::int32_t m_value = 0;
    const scene::TForm* m_form = nullptr;
};

extern UnitCounter Timer4Ticks;

// Form1's published fields, in the order the form declares them: each is
// bound to the component of its name and kind when the scene description
// is loaded, and loading fails unless all are. This one list declares the
// members, binds them and checks them.
#define PRECHOD_TFORM1_FIELDS(FIELD) \
    FIELD(TShape, Shape1) \
    FIELD(TShape, Shape2) \
    FIELD(TShape, Shape3) \
    FIELD(TShape, Shape4) \
    FIELD(TShape, Shape5) \
    FIELD(TShape, Shape6) \
    FIELD(TShape, Shape7) \
    FIELD(TShape, Shape8) \
    FIELD(TShape, Shape9) \
    FIELD(TShape, Shape10) \
    FIELD(TShape, Shape11) \
    FIELD(TShape, Shape12) \
    FIELD(TShape, Shape13) \
    FIELD(TShape, Shape14) \
    FIELD(TShape, Shape15) \
    FIELD(TImage, Image1) \
    FIELD(TTimer, Timer1) \
    FIELD(TTimer, Timer2) \
    FIELD(TImage, Image2) \
    FIELD(TTimer, Timer3) \
    FIELD(TLabel, Label1) \
    FIELD(TTimer, Timer4) \
    FIELD(TImage, Image3) \
    FIELD(TLabel, Label2) \
    FIELD(TImage, Image4) \
    FIELD(TImage, Image5) \
    FIELD(TLabel, Label3) \
    FIELD(TTimer, Timer5) \
    FIELD(TImage, Image6) \
    FIELD(TLabel, Label4) \
    FIELD(TLabel, Label5) \
    FIELD(TImage, Image8) \
    FIELD(TImage, Image7) \
    FIELD(TTimer, Timer6) \
    FIELD(TLabel, Label6) \
    FIELD(TImage, Image10) \
    FIELD(TImage, Image9) \
    FIELD(TTimer, Timer7) \
    FIELD(TImage, Image11) \
    FIELD(TLabel, Label7)

class TForm1 final : public scene::TForm {
public:
    explicit TForm1(const scene::FormServices& services = {});
    ~TForm1() override;
    const char* className() const override { return "TForm1"; }

#define PRECHOD_DECLARE_FIELD(Type, Name) Type* Name = nullptr;
    PRECHOD_TFORM1_FIELDS(PRECHOD_DECLARE_FIELD)
#undef PRECHOD_DECLARE_FIELD

    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void Timer3Timer(TObject* Sender);
    void Timer4Timer(TObject* Sender);
    void Timer5Timer(TObject* Sender);
    void Timer6Timer(TObject* Sender);
    void Timer7Timer(TObject* Sender);

    bool bindField(const std::string& name, scene::TComponent* component) override;
    std::vector<std::string> unboundFields() const override;
    scene::TNotifyEvent findMethod(const std::string& name) override;
    // "Happy End": Timer7Timer shows it and no handler touches it again
    // (checked over hours of ticks by a test).
    bool keepsOnceShown(const scene::TControl& element) const override { return &element == Label7; }
};

// Creates Form1 from its scene description. Timer4Ticks starts at 0.
std::unique_ptr<TForm1> createForm1(const scene::FormServices& services);

} // namespace prechod
