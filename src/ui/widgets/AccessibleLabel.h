#pragma once
// The spoken name of an icon button (close, settings) for screen readers: the translation of
// `key` in the current language.
#include <string>

#include "engine/Component.h"
#include "engine/ui/AccessibleTree.h"

namespace Platform {
class ILocalization;
}

class AccessibleLabel : public Engine::Component, public Engine::UI::IAccessibleLabel {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    std::string SpokenName() const override;

    std::string key;

private:
    Platform::ILocalization* localization = nullptr;
};
