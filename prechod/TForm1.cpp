#include "prechod/TForm1.h"

#include "prechod/Resources.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace prechod {

UnitCounter Timer4Ticks("Timer4Ticks");

UnitCounter& UnitCounter::operator+=(std::int32_t delta)
{
    m_value = scene::wrapAdd(m_value, delta);
    if (delta != 0 && m_form && m_form->observer())
        m_form->observer()->counterChanged(m_name, m_value);
    return *this;
}

void UnitCounter::unlink(const scene::TForm& form)
{
    if (m_form == &form)
        m_form = nullptr;
}

TForm1::TForm1(const scene::FormContext& context)
    : TForm(context)
{
    Timer4Ticks.link(*this);
}

TForm1::~TForm1()
{
    Timer4Ticks.unlink(*this);
}

namespace {

// One published field: binds a component of the field's own kind (any other
// kind is no match), and tells whether a component is bound.
struct Field {
    std::function<bool(TForm1&, scene::TComponent*)> bind;
    std::function<bool(const TForm1&)> bound;
};

template<typename T>
Field field(T* TForm1::*member)
{
    return {[member](TForm1& form, scene::TComponent* component) {
                auto* typed = dynamic_cast<T*>(component);
                if (!typed)
                    return false;
                form.*member = typed;
                return true;
            },
        [member](const TForm1& form) { return form.*member != nullptr; }};
}

// The fields in declaration order.
const std::vector<std::pair<std::string, Field>>& fields()
{
#define PRECHOD_FIELD(n) {#n, field(&TForm1::n)}
    static const std::vector<std::pair<std::string, Field>> table{PRECHOD_FIELD(Shape1), PRECHOD_FIELD(Shape2),
        PRECHOD_FIELD(Shape3), PRECHOD_FIELD(Shape4), PRECHOD_FIELD(Shape5), PRECHOD_FIELD(Shape6),
        PRECHOD_FIELD(Shape7), PRECHOD_FIELD(Shape8), PRECHOD_FIELD(Shape9), PRECHOD_FIELD(Shape10),
        PRECHOD_FIELD(Shape11), PRECHOD_FIELD(Shape12), PRECHOD_FIELD(Shape13), PRECHOD_FIELD(Shape14),
        PRECHOD_FIELD(Shape15), PRECHOD_FIELD(Image1), PRECHOD_FIELD(Timer1), PRECHOD_FIELD(Timer2),
        PRECHOD_FIELD(Image2), PRECHOD_FIELD(Timer3), PRECHOD_FIELD(Label1), PRECHOD_FIELD(Timer4),
        PRECHOD_FIELD(Image3), PRECHOD_FIELD(Label2), PRECHOD_FIELD(Image4), PRECHOD_FIELD(Image5),
        PRECHOD_FIELD(Label3), PRECHOD_FIELD(Timer5), PRECHOD_FIELD(Image6), PRECHOD_FIELD(Label4),
        PRECHOD_FIELD(Label5), PRECHOD_FIELD(Image8), PRECHOD_FIELD(Image7), PRECHOD_FIELD(Timer6),
        PRECHOD_FIELD(Label6), PRECHOD_FIELD(Image10), PRECHOD_FIELD(Image9), PRECHOD_FIELD(Timer7),
        PRECHOD_FIELD(Image11), PRECHOD_FIELD(Label7)};
#undef PRECHOD_FIELD
    return table;
}

} // namespace

bool TForm1::bindField(const std::string& name, scene::TComponent* component)
{
    for (const auto& [fieldName, f] : fields()) {
        if (fieldName == name)
            return f.bind(*this, component);
    }
    return false;
}

std::vector<std::string> TForm1::unboundFields() const
{
    std::vector<std::string> unbound;
    for (const auto& [name, f] : fields()) {
        if (!f.bound(*this))
            unbound.push_back(name);
    }
    return unbound;
}

scene::TNotifyEvent TForm1::findMethod(const std::string& name)
{
    static const std::map<std::string, void (TForm1::*)(TObject*), std::less<>> methods{
        {"Timer1Timer", &TForm1::Timer1Timer}, {"Timer2Timer", &TForm1::Timer2Timer},
        {"Timer3Timer", &TForm1::Timer3Timer}, {"Timer4Timer", &TForm1::Timer4Timer},
        {"Timer5Timer", &TForm1::Timer5Timer}, {"Timer6Timer", &TForm1::Timer6Timer},
        {"Timer7Timer", &TForm1::Timer7Timer}};
    auto it = methods.find(name);
    if (it == methods.end())
        return {};
    auto method = it->second;
    return [this, method](TObject* sender) { (this->*method)(sender); };
}

std::unique_ptr<TForm1> createForm1(const scene::FormServices& services)
{
    auto form = std::make_unique<TForm1>(
        scene::FormContext{services.textEngine, services.timerService, services.observer});
    Timer4Ticks.reset();
    EmbeddedResources embedded;
    const scene::Resources& resources = services.resources ? *services.resources : embedded;
    scene::loadForm(*form, resources, {services.pixelsPerInch});
    return form;
}

} // namespace prechod
