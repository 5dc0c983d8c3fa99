#include "ui/widgets/LocalizedText.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "platform/ILocalization.h"

ENGINE_REGISTER_COMPONENT(LocalizedText);

void LocalizedText::Fields(Engine::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("table", table);
}

void LocalizedText::Inject(Engine::Injector& in) {
    in.Field("localization", localization);
}

void LocalizedText::OnEnable() {
    Refresh();
    if (localization && !localeChanged.Connected())
        localeChanged = localization->onLocaleChanged.AddListener(this, &LocalizedText::Refresh);
}

void LocalizedText::OnDisable() {
    localeChanged = {};
}

void LocalizedText::SetKey(std::string value) {
    key = std::move(value);
    if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    if (!localization || key.empty()) return;
    auto* text = GetComponent<Engine::UI::Text>();
    if (!text) {
        Engine::Log::Error("LocalizedText: no Text on " + Object().Path());
        return;
    }
    text->SetText(localization->GetLocalizedString(table, key));
}
