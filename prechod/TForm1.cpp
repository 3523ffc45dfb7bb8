#include "prechod/TForm1.h"

#include "prechod/Resources.h"

#include <functional>
#include <map>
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

TForm1::TForm1(const scene::FormServices& services)
    : TForm(services)
{
    Timer4Ticks.link(*this);
}

TForm1::~TForm1()
{
    Timer4Ticks.unlink(*this);
}

namespace {

// Binds a component of the field's own kind; any other kind is no match.
template<typename T>
bool bindAs(T*& field, scene::TComponent* component)
{
    auto* typed = dynamic_cast<T*>(component);
    if (!typed)
        return false;
    field = typed;
    return true;
}

} // namespace

bool TForm1::bindField(const std::string& name, scene::TComponent* component)
{
#define PRECHOD_BIND_FIELD(Type, Name)                                                                                 \
    if (name == #Name)                                                                                                 \
        return bindAs(Name, component);
    PRECHOD_TFORM1_FIELDS(PRECHOD_BIND_FIELD)
#undef PRECHOD_BIND_FIELD
    return false;
}

std::vector<std::string> TForm1::unboundFields() const
{
    std::vector<std::string> unbound;
#define PRECHOD_CHECK_FIELD(Type, Name)                                                                                \
    if (!Name)                                                                                                         \
        unbound.emplace_back(#Name);
    PRECHOD_TFORM1_FIELDS(PRECHOD_CHECK_FIELD)
#undef PRECHOD_CHECK_FIELD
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
    auto form = std::make_unique<TForm1>(services);
    Timer4Ticks.reset();
    EmbeddedResources embedded;
    const scene::Resources& resources = services.resources ? *services.resources : embedded;
    scene::loadForm(*form, resources);
    return form;
}

} // namespace prechod
