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

class TForm1 final : public scene::TForm {
public:
    explicit TForm1(const scene::FormContext& context = {});
    ~TForm1() override;
    const char* className() const override { return "TForm1"; }

    TShape* Shape1 = nullptr;
    TShape* Shape2 = nullptr;
    TShape* Shape3 = nullptr;
    TShape* Shape4 = nullptr;
    TShape* Shape5 = nullptr;
    TShape* Shape6 = nullptr;
    TShape* Shape7 = nullptr;
    TShape* Shape8 = nullptr;
    TShape* Shape9 = nullptr;
    TShape* Shape10 = nullptr;
    TShape* Shape11 = nullptr;
    TShape* Shape12 = nullptr;
    TShape* Shape13 = nullptr;
    TShape* Shape14 = nullptr;
    TShape* Shape15 = nullptr;
    TImage* Image1 = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* Timer2 = nullptr;
    TImage* Image2 = nullptr;
    TTimer* Timer3 = nullptr;
    TLabel* Label1 = nullptr;
    TTimer* Timer4 = nullptr;
    TImage* Image3 = nullptr;
    TLabel* Label2 = nullptr;
    TImage* Image4 = nullptr;
    TImage* Image5 = nullptr;
    TLabel* Label3 = nullptr;
    TTimer* Timer5 = nullptr;
    TImage* Image6 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TImage* Image8 = nullptr;
    TImage* Image7 = nullptr;
    TTimer* Timer6 = nullptr;
    TLabel* Label6 = nullptr;
    TImage* Image10 = nullptr;
    TImage* Image9 = nullptr;
    TTimer* Timer7 = nullptr;
    TImage* Image11 = nullptr;
    TLabel* Label7 = nullptr;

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
