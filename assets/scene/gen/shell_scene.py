#!/usr/bin/env python3
"""Writes the app scene (assets/scene/main.json) and the shell's screen files
(assets/scene/screens/*.json) from the widget helpers below.

Run from the repository root: python3 assets/scene/gen/shell_scene.py
Layout is on the 1080x1920 reference canvas (y up, origin bottom-left). The bottom 150 units are
kept free of buttons: the banner strip covers them while it shows.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MOD_COUNT = 8
# Locale panels of the language popup, in the order of the "Translations" table's columns.
LOCALES = [("en", "English"), ("es", "Español"), ("pt-BR", "Português (Brasil)"),
           ("ru", "Русский"), ("de", "Deutsch"), ("fr", "Français")]

DARK = "#1F2D3A"
BODY = "#37474F"
MUTED = "#78909C"
GREEN = "#43A047"
BLUE = "#1E88E5"
PURPLE = "#8E24AA"
ORANGE = "#FB8C00"
TEAL = "#00897B"
RED = "#E53935"
GREY = "#90A4AE"
SLATE = "#546E7A"

PANEL = {"file": "sprites/ui/panel.png", "border": [32, 32, 32, 32]}
BUTTON = {"file": "sprites/ui/button.png", "border": [44, 44, 44, 44]}
HEADER_H = 200
BANNER_FREE = 170   # nothing tappable below this line


def rt(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(left=0, bottom=0, right=0, top=0):
    """A rect filling its parent minus the given insets."""
    return rt((0, 0), (1, 1), ((left - right) / 2, (bottom - top) / 2), (-(left + right), -(bottom + top)))


def image(sprite=None, color="#FFFFFF", raycast=False, sliced=False, preserve=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite is not None:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if preserve:
        c["preserveAspect"] = True
    return c


def text(size, color=DARK, align="MiddleCenter", bold=False, raycast=False, literal=""):
    return {"type": "Text", "text": literal, "fontSize": size, "color": color, "alignment": align,
            "wrap": True, "richText": True, "bold": bold, "raycastTarget": raycast}


def loc(key):
    return {"type": "LocalizedText", "key": key}


def obj(name, components, children=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, key, rect, size, color=DARK, align="MiddleCenter", bold=False):
    return obj(name, [rect, text(size, color, align, bold), loc(key)])


def background():
    # Catches taps, so nothing under a screen is ever tapped through it.
    return obj("Background", [stretch(), image("sprites/ui/bg.png", raycast=True)])


def button(name, key, rect, color, icon=None, font=46):
    children = []
    if icon:
        children.append(obj("Icon", [rt((0, 0.5), (0, 0.5), (86, 0), (78, 78)),
                                     image("sprites/ui/" + icon + ".png", preserve=True)]))
        children.append(obj("Label", [stretch(left=140, right=40), text(font, "#FFFFFF", bold=True), loc(key)]))
    else:
        children.append(obj("Label", [stretch(left=30, right=30), text(font, "#FFFFFF", bold=True), loc(key)]))
    return obj(name, [rect, image(BUTTON, color, raycast=True, sliced=True), {"type": "Button"}], children)


def round_button(name, icon, rect, color):
    return obj(name, [rect, image("sprites/ui/round.png", color, raycast=True), {"type": "Button"}],
               [obj("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (68, 68)),
                             image("sprites/ui/" + icon + ".png", preserve=True)])])


def header(title_key, settings=True):
    children = [
        obj("Shadow", [rt((0, 0), (1, 0), (0, -12), (0, 24), (0.5, 0.5)), image(color=[0, 0, 0, 0.08])]),
        round_button("CloseButton", "close", rt((0, 0.5), (0, 0.5), (100, 0), (128, 128)), RED),
        label("Title", title_key, stretch(left=190, right=190), 54, DARK, bold=True),
    ]
    if settings:
        children.append(round_button("SettingsButton", "settings", rt((1, 0.5), (1, 0.5), (-100, 0), (128, 128)), SLATE))
    return obj("Header", [rt((0, 1), (1, 1), (0, 0), (0, HEADER_H), (0.5, 1)), image(color=[1, 1, 1, 0.94], raycast=True)],
               children)


def page(start_active=False, deactivate_is_start=False, by_escape=True):
    return {"type": "UIPage", "hideIsByEscape": by_escape, "deactivateIsStart": deactivate_is_start}


def scroll(name, bottom, top, content_children, spacing=28, padding=40, panel=True):
    """A vertical scroll view between `bottom` and `top` insets whose content sizes itself."""
    content_components = [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1))]
    if panel:
        content_components.append(image(PANEL, [1, 1, 1, 0.93], sliced=True))
    content_components += [
        {"type": "VerticalLayoutGroup", "paddingLeft": padding, "paddingRight": padding,
         "paddingTop": padding, "paddingBottom": padding, "spacing": spacing,
         "childAlignment": "UpperCenter", "childControlWidth": True, "childControlHeight": True,
         "childForceExpandWidth": True, "childForceExpandHeight": False},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
    ]
    viewport = obj("Viewport", [stretch(left=36, right=36), image(color=[1, 1, 1, 0], raycast=True)],
                   [obj("Content", content_components, content_children)])
    return obj(name, [stretch(bottom=bottom, top=top + 20),
                      {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                       "horizontal": False, "vertical": True}], [viewport])


def paragraph(name, key, size=42, color=BODY, links=False, bold=False):
    comps = [rt((0, 1), (1, 1), (0, 0), (0, 100), (0.5, 1)), text(size, color, "UpperLeft", bold, raycast=links), loc(key)]
    if links:
        comps.append({"type": "LinkInText"})
    return obj(name, comps)


# ---------------------------------------------------------------- screens

def main_menu():
    buttons = [
        ("ModsButton", "menu_mods", GREEN, "grid", 1030),
        ("InstructionsButton", "menu_instructions", BLUE, "help", 850),
        ("PrivacyButton", "menu_privacy", PURPLE, "shield", 670),
        ("SettingsButton", "menu_language", ORANGE, "globe", 490),
    ]
    children = [
        background(),
        obj("Logo", [rt((0.5, 1), (0.5, 1), (0, -330), (400, 400)), image("sprites/ui/logo.png", preserve=True)]),
        label("Title", "menu_title", rt((0.5, 1), (0.5, 1), (0, -610), (960, 130)), 84, DARK, bold=True),
        obj("Buttons", [stretch()], [button(n, k, rt((0.5, 0), (0.5, 0), (0, y), (840, 150)), c, icon)
                                     for n, k, c, icon, y in buttons]),
        obj("SoundRow", [rt((0.5, 0), (0.5, 0), (0, 300), (840, 136)), image(PANEL, "#FFFFFF", sliced=True)], [
            obj("Icon", [rt((0, 0.5), (0, 0.5), (80, 0), (76, 76)), image("sprites/ui/sound_on.png", SLATE, preserve=True)]),
            label("Label", "menu_sound", stretch(left=150, right=230), 44, DARK, "MiddleLeft", bold=True),
            obj("SoundToggle", [rt((1, 0.5), (1, 0.5), (-120, 0), (160, 88)),
                                image("sprites/ui/toggle_bg.png", "#B0BEC5", raycast=True),
                                {"type": "Toggle", "isOn": True, "graphic": "On"}], [
                obj("Knob", [rt((0, 0.5), (0, 0.5), (44, 0), (72, 72)), image("sprites/ui/toggle_knob.png")]),
                obj("On", [stretch(), image("sprites/ui/toggle_bg.png", GREEN)], [
                    obj("Knob", [rt((1, 0.5), (1, 0.5), (-44, 0), (72, 72)), image("sprites/ui/toggle_knob.png")])]),
            ]),
        ]),
    ]
    return obj("MainMenu", [
        stretch(), page(deactivate_is_start=False, by_escape=False),
        {"type": "MainMenuView", "withBanner": True, "modsButton": "Buttons/ModsButton",
         "instructionsButton": "Buttons/InstructionsButton", "privacyButton": "Buttons/PrivacyButton",
         "settingsButton": "Buttons/SettingsButton", "soundButton": "SoundRow/SoundToggle"},
        {"type": "MainMenuController"}], children, active=True)


def mod_list_item_template():
    return obj("Item[${k}]", [
        rt((0, 1), (1, 1), (0, 0), (0, 172), (0.5, 1)),
        {"type": "LayoutElement", "preferredHeight": 172},
        image(PANEL, "#FFFFFF", raycast=True, sliced=True),
        {"type": "Button"},
        {"type": "ModSelectScrollViewItem", "modId": "${k}", "descriptionButton": "."},
    ], [
        obj("Picture", [rt((0, 0.5), (0, 0.5), (150, 0), (250, 146)), image("${picture}", preserve=True)]),
        label("Title", "${title}", stretch(left=300, right=110), 44, DARK, "MiddleLeft", bold=True),
        obj("Chevron", [rt((1, 0.5), (1, 0.5), (-64, 0), (56, 56)), image("sprites/ui/chevron.png", GREY, preserve=True)]),
    ])


def mod_list(mods):
    items = [{"template": "ModListItem", "params": {"k": str(k), "title": m["title"], "picture": m["picture"]}}
             for k, m in enumerate(mods)]
    list_view = obj("ModListScroll", [stretch(bottom=BANNER_FREE, top=HEADER_H + 10),
                                      {"type": "ScrollRect", "content": "Content", "horizontal": False, "vertical": True}], [
        obj("Content", [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                        {"type": "VerticalLayoutGroup", "paddingLeft": 36, "paddingRight": 36, "paddingTop": 14,
                         "paddingBottom": 14, "spacing": 16, "childAlignment": "UpperCenter",
                         "childControlWidth": True, "childControlHeight": True,
                         "childForceExpandWidth": True, "childForceExpandHeight": False},
                        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}], items)])
    return obj("ModList", [
        stretch(), page(), {"type": "BaseScreenViewWithHeader", "withBanner": True,
                            "closeButton": "Header/CloseButton", "settingsButton": "Header/SettingsButton"},
        {"type": "BaseScreenControllerWithHeader"}, {"type": "ModListFilter"}],
        [background(), list_view, header("mods_title")], active=False)


def mod_description_template():
    content = [
        obj("Picture", [rt((0, 1), (1, 1), (0, 0), (0, 520), (0.5, 1)), {"type": "LayoutElement", "preferredHeight": 520},
                        image("${picture}", preserve=True)]),
        paragraph("P1", "${p1}"),
        paragraph("P2", "${p2}"),
        paragraph("P3", "${p3}"),
    ]
    return obj("ModDescription[${k}]", [
        stretch(), page(),
        {"type": "AppDescriptionScreenView", "withBanner": True, "modId": "${k}",
         "closeButton": "Header/CloseButton", "settingsButton": "Header/SettingsButton",
         "versionsButton": "Buttons/VersionsButton", "installButton": "Buttons/InstallButton",
         "contentScroll": "Scroll", "contentSizeFitter": "Scroll/Viewport/Content"},
        {"type": "AppDescriptionScreenController"}], [
        background(),
        scroll("Scroll", 360, HEADER_H, content),
        obj("Buttons", [stretch()], [
            button("VersionsButton", "desc_versions", rt((0.5, 0), (0.5, 0), (-256, 262), (480, 150)), BLUE, "star"),
            button("InstallButton", "desc_install", rt((0.5, 0), (0.5, 0), (256, 262), (480, 150)), GREEN, "download"),
        ]),
        header("${title}"),
    ], active=False)


def mod_descriptions(mods):
    out = []
    for k, m in enumerate(mods):
        paras = (m.get("paragraphs") or []) + ["", "", ""]
        out.append({"template": "ModDescriptionScreen",
                    "params": {"k": str(k), "title": m["title"], "picture": m["picture"],
                               "p1": paras[0], "p2": paras[1], "p3": paras[2]}})
    return out


def card(rect, children):
    return obj("Card", [rect, image(PANEL, "#FFFFFF", raycast=True, sliced=True)], children)


def versions_popup():
    return obj("VersionsPopup", [
        stretch(), page(),
        {"type": "VersionsPopupView", "withBanner": True, "closeButton": "Header/CloseButton",
         "settingsButton": "Header/SettingsButton", "versionsText": "Card/VersionsText",
         "instructionBtn": "InstructionButton"},
        {"type": "VersionsPopupController"}], [
        background(),
        card(rt((0.5, 0.5), (0.5, 0.5), (0, 170), (920, 900)), [
            obj("Icon", [rt((0.5, 1), (0.5, 1), (0, -150), (180, 180)), image("sprites/ui/round.png", BLUE)], [
                obj("Glyph", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (100, 100)), image("sprites/ui/star.png", preserve=True)])]),
            obj("VersionsText", [stretch(left=60, right=60, bottom=300, top=270), text(50, DARK, "MiddleCenter", True)]),
            obj("Divider", [rt((0.5, 0), (0.5, 0), (0, 290), (760, 4)), image(color="#E3E8EC")]),
            label("Instruction", "versions_instruction", stretch(left=70, right=70, bottom=50, top=630), 38, BODY),
        ]),
        button("InstructionButton", "menu_instructions", rt((0.5, 0), (0.5, 0), (0, 330), (840, 150)), TEAL, "help"),
        header("versions_title"),
    ], active=False)


def watch_ad_popup():
    return obj("WatchAdPopup", [
        stretch(), page(),
        {"type": "WatchAdScreenView", "withBanner": True, "yesButton": "Card/YesButton", "noButton": "Card/NoButton"},
        {"type": "WatchAdScreenController"}], [
        background(),
        card(rt((0.5, 0.5), (0.5, 0.5), (0, 60), (940, 1180)), [
            obj("Icon", [rt((0.5, 1), (0.5, 1), (0, -170), (220, 220)), image("sprites/ui/round.png", GREEN)], [
                obj("Glyph", [rt((0.5, 0.5), (0.5, 0.5), (14, 0), (120, 120)), image("sprites/ui/play.png", preserve=True)])]),
            label("Title", "watch_ad_title", rt((0.5, 1), (0.5, 1), (0, -380), (840, 120)), 60, DARK, bold=True),
            label("Text", "watch_ad_text", rt((0.5, 1), (0.5, 1), (0, -590), (820, 300)), 42, BODY),
            button("YesButton", "watch_ad_yes", rt((0.5, 0), (0.5, 0), (0, 280), (780, 150)), GREEN, "play"),
            button("NoButton", "watch_ad_no", rt((0.5, 0), (0.5, 0), (0, 110), (780, 130)), GREY, font=42),
        ]),
    ], active=False)


def help_screen():
    content = [paragraph("P%d" % i, "help_p%d" % i) for i in range(1, 5)]
    return obj("HelpScreen", [
        stretch(), page(),
        {"type": "HelpScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "policyBtn": "Buttons/PolicyButton"},
        {"type": "HelpScreenController"}], [
        background(),
        scroll("Scroll", 360, HEADER_H, content, spacing=34),
        obj("Buttons", [stretch()], [
            button("PolicyButton", "help_policy", rt((0.5, 0), (0.5, 0), (0, 262), (840, 150)), PURPLE, "shield")]),
        header("help_title", settings=False),
    ], active=False)


def privacy_screen():
    content = [paragraph("P%d" % i, "privacy_p%d" % i, links=True) for i in range(1, 7)]
    return obj("PrivacyScreen", [
        stretch(), page(deactivate_is_start=True),
        {"type": "PrivacyScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "settingsButton": "Header/SettingsButton", "descriptionScrollRect": "Scroll",
         "acceptButton": "Buttons/AcceptButton", "contentFitter": "Scroll/Viewport/Content"},
        {"type": "PrivacyScreenController"}], [
        background(),
        scroll("Scroll", 360, HEADER_H, content, spacing=34),
        obj("Buttons", [stretch()], [
            button("AcceptButton", "privacy_accept", rt((0.5, 0), (0.5, 0), (0, 262), (840, 150)), GREEN, "check")]),
        header("privacy_title"),
    ], active=True)


def language_popup():
    panels = []
    for code, name in LOCALES:
        panels.append(obj("Lang[%s]" % code, [rt((0, 0), (0, 1), (0, 0), (0, 0))], [
            obj("Card", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (820, 420)), image(PANEL, "#FFFFFF", raycast=True, sliced=True)], [
                obj("Name", [stretch(left=40, right=40, bottom=120, top=60), text(70, DARK, "MiddleCenter", True, literal=name)]),
                obj("Code", [rt((0.5, 0), (0.5, 0), (0, 90), (600, 70)), text(40, MUTED, "MiddleCenter", literal=code)]),
            ])]))
    return obj("LanguagePopup", [
        stretch(), page(deactivate_is_start=True),
        {"type": "SettingsPageView", "withBanner": True, "closeButton": "Header/CloseButton", "scrollSnap": "Snap"},
        {"type": "SettingsPageController"}], [
        background(),
        obj("Globe", [rt((0.5, 0.5), (0.5, 0.5), (0, 470), (240, 240)), image("sprites/ui/round.png", ORANGE)], [
            obj("Glyph", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (140, 140)), image("sprites/ui/globe.png", preserve=True)])]),
        obj("Snap", [rt((0, 0.5), (1, 0.5), (0, 20), (0, 520)), image(color=[1, 1, 1, 0], raycast=True),
                     {"type": "ScrollSnap", "content": "Content"}], [
            obj("Content", [rt((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5))], panels)]),
        obj("Pagination", [rt((0.5, 0.5), (0.5, 0.5), (0, -330), (70 * len(LOCALES), 70)),
                           {"type": "PaginationBar", "scrollSnap": "../Snap"}], [
            obj("Dot[%d]" % i, [rt((0, 0.5), (0, 0.5), (35 + 70 * i, 0), (70, 70)), image(color=[1, 1, 1, 0], raycast=True),
                                {"type": "Button"}, {"type": "PaginItem", "overlayGo": "Selected"}], [
                obj("Dot", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (30, 30)), image("sprites/ui/dot.png", "#FFFFFF")]),
                obj("Selected", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (40, 40)), image("sprites/ui/dot.png", ORANGE)],
                    active=False)])
            for i in range(len(LOCALES))]),
        header("language_title", settings=False),
    ], active=True)


def universal_message():
    return obj("UniversalMessage", [
        stretch(), page(deactivate_is_start=True),
        {"type": "UniversalMessageView", "withBanner": True, "messageText": "Card/MessageText", "yesButton": "Card/YesButton"},
        {"type": "UniversalMessageController"}], [
        obj("Dim", [stretch(), image(color=[0.06, 0.1, 0.14, 0.6], raycast=True)]),
        card(rt((0.5, 0.5), (0.5, 0.5), (0, 60), (900, 700)), [
            obj("Icon", [rt((0.5, 1), (0.5, 1), (0, -125), (170, 170)), image("sprites/ui/logo.png", preserve=True)]),
            obj("MessageText", [stretch(left=60, right=60, bottom=210, top=220), text(46, DARK, "MiddleCenter")]),
            button("YesButton", "message_ok", rt((0.5, 0), (0.5, 0), (0, 110), (600, 140)), GREEN),
        ]),
    ], active=True)


# ---------------------------------------------------------------- the app scene

def screen_refs():
    s = "/Canvas/SafeArea/"
    return {
        "type": "WindowsManagerView",
        "menuScreenController": s + "MainMenu",
        "privacyPolicyScreenController": s + "PrivacyScreen",
        "consentScreenController": s + "ConsentScreen",
        "modSelectionScreemController": s + "ModList",
        "appDescriptionScreens": [s + "ModDescription[%d]" % k for k in range(MOD_COUNT)],
        "watchAdScreenController": s + "WatchAdPopup",
        "versionsPopupController": s + "VersionsPopup",
        "helpScreenController": s + "HelpScreen",
        "savingScreenController": s + "SavingPopup",
        "installModScreenController": s + "InstallScreen",
        "installModResultScreenController": s + "InstallResultScreen",
        "universalMessageController": s + "UniversalMessage",
        "languagePopupController": s + "LanguagePopup",
    }


def write(path, doc):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    with open(os.path.join(ROOT, "..", "catalogue.json"), encoding="utf-8") as f:
        mods = json.load(f)["data"][:MOD_COUNT]
    assert len(mods) == MOD_COUNT, "the scene has one description screen per catalogue entry"

    write("screens/main_menu.json", {"objects": [main_menu()]})
    write("screens/mod_list.json", {"templates": {"ModListItem": mod_list_item_template()},
                                    "objects": [mod_list(mods)]})
    write("screens/mod_description.json", {"templates": {"ModDescriptionScreen": mod_description_template()},
                                           "objects": mod_descriptions(mods)})
    write("screens/versions_popup.json", {"objects": [versions_popup()]})
    write("screens/watch_ad.json", {"objects": [watch_ad_popup()]})
    write("screens/help.json", {"objects": [help_screen()]})
    write("screens/privacy.json", {"objects": [privacy_screen()]})
    write("screens/language_popup.json", {"objects": [language_popup()]})
    write("screens/universal_message.json", {"objects": [universal_message()]})

    app = obj("App", [
        {"type": "AppCore", "modDescriptions": "catalogue.json"},
        {"type": "WindowsManager"},
        screen_refs(),
        {"type": "AudioSource"},
        {"type": "SoundsManager", "clickClip": "sounds/click.wav"},
    ])
    installer = obj("Installer", [{"type": "GameInstaller", "appCore": "/App", "adsManager": "/Ads"}])
    screens = [{"include": "screens/" + f + ".json"} for f in (
        "main_menu", "mod_list", "mod_description", "versions_popup", "watch_ad", "install", "help",
        "privacy", "language_popup", "onboarding", "universal_message")]
    canvas = obj("Canvas", [{"type": "Canvas"}, stretch()], [
        obj("Backdrop", [stretch(), image("sprites/ui/bg.png")]),
        obj("SafeArea", [stretch(), {"type": "SafeZoneFitter"}], screens),
        {"include": "ads_overlay.json"},
    ])
    write("main.json", {"objects": [app, {"include": "ads.json"}, installer, canvas]})


if __name__ == "__main__":
    main()
