#include "ui/widgets/LocalizedText.h"

#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "platform/ILocalization.h"

void LocalizedText::Fields(Engine::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("table", table);
}

void LocalizedText::Inject(Engine::Injector& in) {
    in.Field("localization", localization);
}

void LocalizedText::OnEnable() {
    Refresh();
    if (localization && !listening) {
        localization->onLocaleChanged.AddListener(this, &LocalizedText::Refresh);
        listening = true;
    }
}

void LocalizedText::OnDisable() {
    if (localization && listening)
        localization->onLocaleChanged.RemoveListener(this, &LocalizedText::Refresh);
    listening = false;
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
