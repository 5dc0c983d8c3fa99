#include "ui/widgets/AccessibleLabel.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "platform/ILocalization.h"

ENGINE_REGISTER_COMPONENT(AccessibleLabel);

void AccessibleLabel::Fields(Engine::FieldVisitor& v) {
    v.Field("key", key);
}

void AccessibleLabel::Inject(Engine::Injector& in) {
    in.Field("localization", localization);
}

std::string AccessibleLabel::SpokenName() const {
    return localization ? localization->GetLocalizedString("Translations", key) : key;
}
