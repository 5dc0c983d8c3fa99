#!/usr/bin/env python3
"""Writes every file of assets/scene/: the app scene (main.json), its screens (screens/*.json), the
ads objects and the widget gallery, from the widget helpers and screen descriptions below.

Run: python3 tools/gen_scene.py [ASSETS]   (ASSETS defaults to assets/ next to this folder). The
output is byte-identical on every run. The scene holds one list entry template and one description
screen template; the app makes the entries and screens from catalogue.json while it runs.

Layout is on the 1080x1920 reference canvas (y up, origin bottom-left). The bottom 150 units of the
app's screens are kept free of buttons: the banner strip covers them while it shows.
"""
import json
import os
import sys

# Locale panels of the language popup, in the order of the "Translations" table's columns.
LOCALES = [("en", "English"), ("es", "Español"), ("pt-BR", "Português (Brasil)"),
           ("ru", "Русский"), ("de", "Deutsch"), ("fr", "Français")]

# Colours that carry white text (and coloured text on white) keep a contrast of at least 4.5:1, and
# buttons keep 3:1 against the darkest part of the background (tools/check_contrast.py checks).
DARK = "#1F2D3A"
BODY = "#37474F"
MUTED = "#607883"
GREEN = "#317534"
BLUE = "#1469B3"
PURPLE = "#8E24AA"
ORANGE = "#9B5600"
TEAL = "#00756A"
RED = "#E22521"
GREY = "#617884"
SLATE = "#546E7A"
AMBER = "#876009"
WHITE = "#FFFFFF"
CLEAR = [1, 1, 1, 0]
# The onboarding and install screens' palette.
TEXT_GREY = "#4A5A6A"
OK_GREEN = "#2A753D"
LINK_BLUE = "#1363D0"
PALE_BLUE = "#E6F0FC"
SHADE = [0.06, 0.09, 0.12, 0.82]
PROJECT_URL = "https://vantor-addons.example.org/"   # as in packaging/com.vantor.addons.metainfo.xml
TOGGLE_OFF = "#7E8A91"   # the off track: 3:1 against the card and against its white knob
SCROLLBAR = [0.10, 0.13, 0.17, 0.62]

PANEL = {"file": "sprites/ui/panel.png", "border": [32, 32, 32, 32]}
BUTTON = {"file": "sprites/ui/button.png", "border": [44, 44, 44, 44]}
BAR_BG = {"file": "sprites/ui/bar_bg.png", "border": [20, 0, 20, 0]}
BAR_FILL = {"file": "sprites/ui/bar_fill.png", "border": [20, 0, 20, 0]}
HEADER_H = 200
BANNER_FREE = 170   # nothing tappable below this line
SAFE_AREA = "/Canvas/SafeArea/"

# Anchor shorthands: (anchorMin, anchorMax) of a point anchor.
CENTER = ((0.5, 0.5), (0.5, 0.5))
TOP = ((0.5, 1), (0.5, 1))
BOTTOM = ((0.5, 0), (0.5, 0))
LEFT = ((0, 0.5), (0, 0.5))
RIGHT = ((1, 0.5), (1, 0.5))
TOP_LEFT = ((0, 1), (0, 1))
TOP_RIGHT = ((1, 1), (1, 1))


# ---------------------------------------------------------------- widget helpers

def rt(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def at(anchor, pos, size, pivot=(0.5, 0.5)):
    """A rect of a fixed size placed at a point anchor."""
    return rt(anchor[0], anchor[1], pos, size, pivot)


def stretch(left=0, bottom=0, right=0, top=0):
    """A rect filling its parent minus the given insets."""
    return rt((0, 0), (1, 1), ((left - right) / 2, (bottom - top) / 2), (-(left + right), -(bottom + top)))


FILL = rt((0, 0), (1, 1))   # fills its parent exactly
# A backdrop reaching past the safe area to the screen's edges (equal on every side, so what is
# centred in it stays centred in the safe area).
BEYOND = stretch(-1000, -1000, -1000, -1000)


def image(sprite=None, color=WHITE, raycast=False, sliced=False, preserve=False, fill_screen=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if fill_screen:
        c["fillScreen"] = True
    if sprite is not None:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if preserve:
        c["preserveAspect"] = True
    return c


def ui(name):
    return "sprites/ui/" + name + ".png"


def text(size, color=DARK, align="MiddleCenter", bold=False, raycast=False, literal=""):
    return {"type": "Text", "text": literal, "fontSize": size, "color": color, "alignment": align,
            "wrap": True, "richText": True, "bold": bold, "raycastTarget": raycast}


def loc(key):
    return {"type": "LocalizedText", "key": key}


REF = "__ref"   # marks a widget for its screen's view; never written


def obj(name, components, children=None, active=None, ref=None):
    """An object. `ref` names the view field of the enclosing screen() that points at it."""
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["components"] = components
    if children:
        o["children"] = children
    if ref:
        o[REF] = ref
    return o


def label(name, key, rect, size, color=DARK, align="MiddleCenter", bold=False):
    return obj(name, [rect, text(size, color, align, bold), loc(key)])


def background(name="Background"):
    # Catches taps, so nothing under a screen is ever tapped through it. Drawn over the whole
    # screen at the canvas's scale, so past the safe area it matches the canvas backdrop.
    return obj(name, [FILL, image(ui("bg"), raycast=True, fill_screen=True)])


def glyph(name, icon, rect, color=WHITE, preserve=False):
    return obj(name, [rect, image(ui(icon), color, preserve=preserve)])


def spinner(name, rect, color):
    """A wait indicator that turns while shown."""
    return obj(name, [rect, image(ui("spinner"), color), {"type": "Spinner"}])


def badge(name, icon, rect, color, icon_size, icon_pos=(0, 0), icon_color=WHITE, inner="Icon", preserve=False,
          active=None):
    """A coloured disc with an icon in its middle."""
    return obj(name, [rect, image(ui("round"), color)],
               [glyph(inner, icon, at(CENTER, icon_pos, icon_size), icon_color, preserve)], active=active)


def clicks(opens):
    """A Button, and with `opens` (a screen's object name) the link that opens that screen."""
    return [{"type": "Button"}] + ([{"type": "ScreenLink", "screen": opens}] if opens else [])


def button(name, key, rect, color, icon=None, font=46, ref=None, opens=None):
    children = []
    if icon:
        children.append(glyph("Icon", icon, at(LEFT, (86, 0), (78, 78)), preserve=True))
        children.append(obj("Label", [stretch(left=140, right=40), text(font, WHITE, bold=True), loc(key)]))
    else:
        children.append(obj("Label", [stretch(left=30, right=30), text(font, WHITE, bold=True), loc(key)]))
    return obj(name, [rect, image(BUTTON, color, raycast=True, sliced=True)] + clicks(opens), children,
               ref=ref)


def flow_button(name, key, rect, color, icon, fg=WHITE, font=52, small=False, opens=None):
    """The onboarding and install screens' button: an icon on the left, the label beside it."""
    icon_rect = at(LEFT, (50, 0), (60, 60)) if small else at(LEFT, (90, 0), (80, 80))
    label_rect = stretch(left=85, right=15) if small else stretch(left=155, right=15)
    children = [glyph("Icon", icon, icon_rect, fg), obj("Label", [label_rect, text(font, fg, bold=True), loc(key)])]
    edge = color
    if color == PALE_BLUE:
        # A light button on a white card: a ring in its label's colour shows where it is.
        edge = fg
        children.insert(0, obj("Fill", [stretch(5, 5, 5, 5), image(BUTTON, color, sliced=True)]))
    return obj(name, [rect, image(BUTTON, edge, raycast=True, sliced=True)] + clicks(opens), children)


def round_button(name, icon, rect, color, ref=None, opens=None):
    return obj(name, [rect, image(ui("round"), color, raycast=True)] + clicks(opens),
               [glyph("Icon", icon, at(CENTER, (0, 0), (68, 68)), preserve=True)], ref=ref)


def toggle(name, rect, is_on, off_color, on_color):
    """A switch: the knob on the left while off; the "On" layer (with its own knob) shows while on."""
    return obj(name, [rect, image(ui("toggle_bg"), off_color, raycast=True),
                      {"type": "Toggle", "isOn": is_on, "graphic": "On"}], [
        glyph("Knob", "toggle_knob", at(LEFT, (44, 0), (72, 72))),
        obj("On", [FILL, image(ui("toggle_bg"), on_color)], [
            glyph("Knob", "toggle_knob", at(RIGHT, (-44, 0), (72, 72)))]),
    ])


def bar(rect):
    """A progress bar; its Fill is widened by the screen's controller."""
    return obj("Bar", [rect, image(BAR_BG, "#DDE5EC", sliced=True)], [
        obj("Fill", [rt((0, 0.5), (0, 0.5), (20, 0), (20, 40), (0, 0.5)), image(BAR_FILL, OK_GREEN, sliced=True)])])


def labelled(o, key):
    """An icon button's spoken name for screen readers."""
    o["components"].append({"type": "AccessibleLabel", "key": key})
    return o


def header(title_key, settings=True):
    children = [
        obj("Shadow", [rt((0, 0), (1, 0), (0, -12), (0, 24), (0.5, 0.5)), image(color=[0, 0, 0, 0.08])]),
        labelled(round_button("CloseButton", "close", at(LEFT, (100, 0), (128, 128)), RED), "a11y_close"),
        label("Title", title_key, stretch(left=190, right=190), 54, DARK, bold=True),
    ]
    if settings:
        children.append(labelled(round_button("SettingsButton", "settings", at(RIGHT, (-100, 0), (128, 128)), SLATE),
                                 "menu_language"))
    return obj("Header", [rt((0, 1), (1, 1), (0, 0), (0, HEADER_H), (0.5, 1)), image(color=[1, 1, 1, 0.94], raycast=True)],
               children)


def page(deactivate_is_start=False, by_escape=True, main=None):
    """`main`: the path of the widget (or list) that has the keyboard focus when the page opens."""
    p = {"type": "UIPage", "hideIsByEscape": by_escape, "deactivateIsStart": deactivate_is_start}
    if main:
        p["mainAction"] = main
    return p


def scroll(name, bottom, top, content_children, spacing=28, padding=40, panel=True):
    """A vertical scroll view between `bottom` and `top` insets whose content sizes itself."""
    inset = 14 if panel else 0
    content_components = [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1))]
    content_components += [
        {"type": "VerticalLayoutGroup", "paddingLeft": padding - inset, "paddingRight": padding - inset,
         "paddingTop": padding - inset, "paddingBottom": padding - inset, "spacing": spacing,
         "childAlignment": "UpperCenter", "childControlWidth": True, "childControlHeight": True,
         "childForceExpandWidth": True, "childForceExpandHeight": False},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
    ]
    # The card stays put behind the moving text, and the text is clipped a little inside the
    # card, so scrolling never cuts the card's rounded corners.
    inset = 14 if panel else 0
    viewport = obj("Viewport", [stretch(left=36 + inset, right=36 + inset, bottom=inset, top=inset),
                                image(color=CLEAR, raycast=True)],
                   [obj("Content", content_components, content_children)])
    children = [viewport]
    if panel:
        children.insert(0, obj("Card", [stretch(left=36, right=36), image(PANEL, [1, 1, 1, 0.93], sliced=True)]))
    return obj(name, [stretch(bottom=bottom, top=top + 20),
                      {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                       "horizontal": False, "vertical": True, "scrollbarColor": SCROLLBAR}], children)


def paragraph(name, key, size=42, color=BODY, links=False, bold=False):
    comps = [rt((0, 1), (1, 1), (0, 0), (0, 100), (0.5, 1)), text(size, color, "UpperLeft", bold, raycast=links), loc(key)]
    if links:
        comps.append({"type": "LinkInText"})
    return obj(name, comps)


def card(rect, children, name="Card", raycast=True):
    return obj(name, [rect, image(PANEL, WHITE, raycast=raycast, sliced=True)], children)


def take_refs(children, prefix=""):
    """(field, path) of every object marked with `ref` below, paths relative to the screen."""
    found = []
    for child in children or []:
        if "name" not in child:
            continue
        path = prefix + child["name"]
        if REF in child:
            found.append((child.pop(REF), path))
        found += take_refs(child.get("children"), path + "/")
    return found


# The widget (or the list whose first entry) that has the keyboard focus when a screen opens.
MAIN_ACTIONS = {
    "MainMenu": "Buttons/ModsButton",
    "ModList": "ModListScroll/Content",
    "ModDescription[${k}]": "Buttons/InstallButton",
    "VersionsPopup": "Header/CloseButton",
    "WatchAdPopup": "Card/YesButton",
    "HelpScreen": "Header/CloseButton",
    "PrivacyScreen": "Buttons/AcceptButton",
    "LanguagePopup": "Pagination",
    "UniversalMessage": "Card/YesButton",
    "ConsentScreen": "Panel/AcceptButton",
    "AgeSelectorPage": "ContinueButton",
    "InstallScreen": "Buttons/InstallAutoButton",
    "InstallResultScreen": "Buttons/BackToModsButton",
    "SettingsScreen": "Card/TextSizes",
    "AboutScreen": "Header/CloseButton",
    "WorldsScreen": "WorldsScroll/Content",
    "GameFolderScreen": "Header/CloseButton",
    "InYourGameScreen": "Tabs/PacksTab",
    "AddonPreviewScreen": "Buttons/InstallButton",
}


def screen(name, components, children, active=False, page_args=None, main=None):
    """A full-screen page: a UIPage plus the screen's view and controller components. Widgets
    marked with `ref` become fields of the view component, pointing at their paths."""
    refs = take_refs(children)
    if refs:
        view = next(c for c in components if c["type"].endswith("View"))
        view.update(refs)
    main = main or MAIN_ACTIONS.get(name)
    return obj(name, [FILL, page(main=main, **(page_args or {}))] + components, children, active=active)


# ---------------------------------------------------------------- the shell's screens

def main_menu():
    buttons = [
        ("ModsButton", "menu_mods", GREEN, "grid", 1060, "modsButton"),
        ("InYourGameButton", "menu_in_game", TEAL, "play", 900, None),
        ("InstructionsButton", "menu_instructions", BLUE, "help", 740, "instructionsButton"),
        ("PrivacyButton", "menu_privacy", PURPLE, "shield", 580, "privacyButton"),
        ("SettingsButton", "menu_language", ORANGE, "globe", 420, "settingsButton"),
    ]
    speaker = {"type": "ToggleSprite", "toggle": "../SoundToggle", "onSprite": ui("sound_on"),
               "offSprite": ui("sound_off")}
    children = [
        background(),
        # Logo and title share the room above the buttons: a safe-area inset shrinks the logo
        # instead of pushing the title onto the buttons.
        obj("Hero", [stretch(bottom=1150)], [
            glyph("Logo", "logo", stretch(left=340, bottom=255, right=340, top=80), preserve=True),
            label("Title", "menu_title", at(BOTTOM, (0, 170), (960, 130)), 84, DARK, bold=True),
        ]),
        # The last row shares its line with the settings gear.
        obj("Buttons", [stretch()], [button(n, k, at(BOTTOM, (0, y), (840, 140)) if y > 420 else
                                            at(BOTTOM, (-85, y), (670, 140)), c, icon, ref=field,
                                            opens=None if field else "InYourGameScreen")
                                     for n, k, c, icon, y, field in buttons] + [
            obj("GearButton", [at(BOTTOM, (345, 420), (140, 140)), image(BUTTON, "#455A64", raycast=True, sliced=True)]
                + clicks("SettingsScreen") + [{"type": "AccessibleLabel", "key": "settings_title"}],
                [glyph("Icon", "settings", at(CENTER, (0, 0), (84, 84)), preserve=True)], ref="gearButton")]),
        obj("SoundRow", [at(BOTTOM, (0, 262), (840, 130)), image(PANEL, WHITE, sliced=True)], [
            obj("Icon", [at(LEFT, (80, 0), (76, 76)), image(ui("sound_on"), SLATE, preserve=True), speaker]),
            label("Label", "menu_sound", stretch(left=150, right=230), 44, DARK, "MiddleLeft", bold=True),
            toggle("SoundToggle", at(RIGHT, (-120, 0), (160, 88)), True, TOGGLE_OFF, GREEN),
        ]),
    ]
    return screen("MainMenu", [
        {"type": "MainMenuView", "withBanner": True, "soundButton": "SoundRow/SoundToggle"},
        {"type": "MainMenuController"}], children, active=True, page_args={"by_escape": False})


def mod_list_item_template():
    return obj("Item[${k}]", [
        rt((0, 1), (1, 1), (0, 0), (0, 172), (0.5, 1)),
        {"type": "LayoutElement", "preferredHeight": 172},
        image(PANEL, WHITE, raycast=True, sliced=True),
        {"type": "Button"},
        {"type": "ModSelectScrollViewItem", "modId": "${k}", "descriptionButton": ".", "mark": "Mark"},
    ], [
        obj("Picture", [at(LEFT, (150, 0), (250, 146)), image("${picture}", preserve=True)]),
        label("Title", "${title}", stretch(left=300, right=110), 44, DARK, "MiddleLeft", bold=True),
        glyph("Chevron", "chevron", at(RIGHT, (-64, 0), (56, 56)), GREY, preserve=True),
        in_game_mark(at(RIGHT, (-100, 54), (300, 50), (1, 0.5)), 28),
    ])


def in_game_mark(rect, font):
    """The "Installed" / "Update" mark: a pill for each, told apart by colour and icon as well as by
    the word; the screen's code shows the one that fits."""
    icon = font * 1.1

    def pill(name, color, glyph_name, key):
        return obj(name, [FILL, image(BUTTON, color, sliced=True)], [
            glyph("Icon", glyph_name, at(LEFT, (14 + icon / 2, 0), (icon, icon)), preserve=True),
            obj("Label", [stretch(left=18 + icon, right=10), text(font, WHITE, bold=True), loc(key)])], active=False)
    return obj("Mark", [rect], [pill("Installed", OK_GREEN, "check", "mark_installed"),
                                pill("Update", ORANGE, "download", "mark_update")], active=False)


def text_field(name, placeholder_key, rect, font=44, ref=None):
    """A one-line text entry: a ring that shows where it is, a white fill, the typed text over the
    placeholder, and the caret, composition underline and selection its code places."""
    inner = stretch(left=40, right=40)
    text_part = obj("Text", [inner, dict(text(font, DARK, "MiddleLeft"), wrap=False, richText=False)], [
        obj("Selection", [at(LEFT, (0, 0), (4, font)), image(color=[0.08, 0.39, 0.82, 0.30])], active=False),
        obj("Caret", [at(LEFT, (0, 0), (4, font)), image(color=DARK)], active=False),
        obj("Underline", [at(LEFT, (0, 0), (4, 3)), image(color=DARK)], active=False),
    ])
    return obj(name, [rect, image(BUTTON, "#455A64", raycast=True, sliced=True),
                      {"type": "TextField", "textComponent": "Text", "placeholder": "Placeholder",
                       "caret": "Text/Caret", "compositionUnderline": "Text/Underline",
                       "selection": "Text/Selection"}], [
        obj("Fill", [stretch(5, 5, 5, 5), image(BUTTON, WHITE, sliced=True)]),
        obj("Placeholder", [inner, dict(text(font, MUTED, "MiddleLeft"), wrap=False), loc(placeholder_key)]),
        text_part,
    ], ref=ref)


def chip(name, rect, key=None, literal="", is_on=False, group=None):
    """A choice among a few (a category, an order): a ringed pill, filled while chosen; its label
    turns from dark to white with it (the scene holds the chosen look)."""
    label = [stretch(left=16, right=16), dict(text(34, WHITE, bold=True, literal=literal), wrap=False)]
    label += ([loc(key)] if key else [])
    label.append({"type": "ToggleTextColor", "toggle": "..", "onColor": WHITE, "offColor": DARK})
    toggle_c = {"type": "Toggle", "isOn": is_on, "graphic": "On"}
    if group:
        toggle_c["group"] = group
    return obj(name, [rect, image(BUTTON, DARK, raycast=True, sliced=True), toggle_c], [
        obj("Fill", [stretch(4, 4, 4, 4), image(BUTTON, WHITE, sliced=True)]),
        obj("On", [FILL, image(BUTTON, BLUE, sliced=True)]),
        obj("Label", label),
    ])


def mod_list_chip_template():
    return chip("Chip[${k}]", rt((0, 0.5), (0, 0.5), (0, 0), (200, 72), (0, 0.5)), literal="${label}")


# Where the list starts below the header: under the search box and the sort choice, and under the
# category chips too while the catalogue has categories.
BROWSE_TOP = HEADER_H + 10
SEARCH_Y, SORT_Y, CHIPS_Y = BROWSE_TOP + 70, BROWSE_TOP + 180, BROWSE_TOP + 272
LIST_TOP, LIST_TOP_WITH_CHIPS = BROWSE_TOP + 226, BROWSE_TOP + 318


def mod_list_browse():
    sorts = [("Newest", "sort_newest"), ("Updated", "sort_updated"), ("Name", "sort_name")]
    segments = [chip(n, at(LEFT, (36 + 110 + 232 * i, 0), (220, 76)), key=k, is_on=i == 0, group="..")
                for i, (n, k) in enumerate(sorts)]
    chips = obj("Chips", [rt((0, 1), (1, 1), (0, -CHIPS_Y), (-72, 80)), image(color=CLEAR, raycast=True),
                          {"type": "ScrollRect", "content": "Content", "horizontal": True, "vertical": False,
                           "scrollbarColor": SCROLLBAR}], [
        obj("Content", [rt((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)), {"type": "ToggleGroup"}])], active=False)
    empty = obj("Empty", [rt((0, 1), (1, 1), (0, -(LIST_TOP + 90)), (-120, 120)), image(BUTTON, DARK, sliced=True)], [
        obj("Label", [stretch(left=24, right=24), text(36, WHITE), loc("search_empty")])], active=False)
    return obj("Browse", [stretch(),
                          {"type": "ModListBrowse", "items": "../ModListScroll/Content", "search": "Search",
                           "sort": "Sort", "chips": "Chips", "chipTemplate": "ModListChip", "empty": "Empty",
                           "listView": "../ModListScroll", "listTop": LIST_TOP,
                           "listTopWithChips": LIST_TOP_WITH_CHIPS, "sortLeft": 36}], [
        text_field("Search", "search_placeholder", rt((0, 1), (1, 1), (0, -SEARCH_Y), (-72, 112))),
        obj("Sort", [rt((0, 1), (1, 1), (0, -SORT_Y), (0, 80)), {"type": "ToggleGroup"}], segments),
        chips,
        empty,
    ])


def mod_list():
    # Entries are made from the ModListItem template, one per catalogue entry, while in view.
    list_view = obj("ModListScroll", [stretch(bottom=BANNER_FREE, top=LIST_TOP),
                                      {"type": "ScrollRect", "content": "Content", "horizontal": False, "vertical": True,
                                       "scrollbarColor": SCROLLBAR}], [
        obj("Content", [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                        {"type": "VirtualList", "paddingLeft": 36, "paddingRight": 36, "paddingTop": 14,
                         "paddingBottom": 14, "spacing": 16, "rowHeight": 172, "scrollRect": ".."},
                        {"type": "ModListItems", "itemTemplate": "ModListItem", "list": ".",
                         "notice": "../../Notice"}])])
    # What the remote catalogue's last refresh left the player with (offline, refused...).
    notice = obj("Notice", [at(BOTTOM, (0, BANNER_FREE + 70), (960, 90)), image(BUTTON, DARK, sliced=True)], [
        obj("Label", [stretch(left=24, right=24), text(32, WHITE), loc("catalogue_offline")])], active=False)
    # Shown while the game has any of the list's mods at a lower version; above the notice, and
    # the list's end gets room to scroll clear of it.
    update_all = obj("UpdateAll", [FILL, {"type": "ModListUpdateAll", "button": "Button", "label": "Button/Label",
                                          "list": "../ModListScroll/Content", "listPadding": 290}], [
        obj("Button", [at(BOTTOM, (0, BANNER_FREE + 200), (640, 120)), image(BUTTON, ORANGE, raycast=True, sliced=True),
                       {"type": "Button"}], [
            glyph("Icon", "download", at(LEFT, (76, 0), (64, 64)), preserve=True),
            obj("Label", [stretch(left=130, right=30), text(44, WHITE, bold=True), loc("update_all")])], active=False)])
    return screen("ModList", [
        {"type": "BaseScreenViewWithHeader", "withBanner": True,
         "closeButton": "Header/CloseButton", "settingsButton": "Header/SettingsButton"},
        {"type": "BaseScreenControllerWithHeader"}],
        [background(), list_view, mod_list_browse(), notice, update_all, header("mods_title")])


def mod_description_template():
    content = [
        obj("Picture", [rt((0, 1), (1, 1), (0, 0), (0, 520), (0.5, 1)), {"type": "LayoutElement", "preferredHeight": 520},
                        image("${picture}", preserve=True)]),
        paragraph("P1", "${p1}"),
        paragraph("P2", "${p2}"),
        paragraph("P3", "${p3}"),
    ]
    return screen("ModDescription[${k}]", [
        {"type": "AppDescriptionScreenView", "withBanner": True, "modId": "${k}",
         "closeButton": "Header/CloseButton", "settingsButton": "Header/SettingsButton",
         "versionsButton": "Buttons/VersionsButton", "installButton": "Buttons/InstallButton",
         "contentScroll": "Scroll", "contentSizeFitter": "Scroll/Viewport/Content",
         "installedMark": "Buttons/Mark", "removeButton": "Buttons/RemoveButton",
         "removeConfirm": "RemoveConfirm", "removeYesButton": "RemoveConfirm/Card/YesButton",
         "removeNoButton": "RemoveConfirm/Card/NoButton"},
        {"type": "AppDescriptionScreenController"}], [
        background(),
        scroll("Scroll", 470, HEADER_H, content),
        obj("Buttons", [stretch()], [
            in_game_mark(at(BOTTOM, (-256, 402), (300, 76)), 38),
            obj("RemoveButton", [at(BOTTOM, (256, 402), (480, 96)), image(BUTTON, RED, raycast=True, sliced=True),
                                 {"type": "Button"}], [
                obj("Label", [stretch(left=24, right=24), text(38, WHITE, bold=True), loc("desc_remove")])],
                active=False),
            button("VersionsButton", "desc_versions", at(BOTTOM, (-256, 262), (480, 150)), BLUE, "star"),
            button("InstallButton", "desc_install", at(BOTTOM, (256, 262), (480, 150)), GREEN, "download"),
        ]),
        header("${title}"),
        obj("RemoveConfirm", [BEYOND, image(color=[0.06, 0.1, 0.14, 0.6], raycast=True)], [
            card(at(CENTER, (0, 60), (900, 620)), [
                label("Text", "remove_confirm_text", stretch(left=60, right=60, bottom=220, top=60), 46, DARK),
                button("YesButton", "remove_yes", at(BOTTOM, (-200, 110), (360, 140)), RED),
                button("NoButton", "remove_no", at(BOTTOM, (200, 110), (360, 140)), GREY),
            ]),
        ], active=False),
    ])


def mod_descriptions():
    # Description screens are made from the ModDescriptionScreen template when first shown.
    return [obj("ModDescriptions", [FILL])]


def versions_popup():
    return screen("VersionsPopup", [
        {"type": "VersionsPopupView", "withBanner": True, "closeButton": "Header/CloseButton",
         "settingsButton": "Header/SettingsButton", "versionsText": "Card/VersionsText"},
        {"type": "VersionsPopupController"}], [
        background(),
        card(at(CENTER, (0, 170), (920, 900)), [
            badge("Icon", "star", at(TOP, (0, -150), (180, 180)), BLUE, (100, 100), inner="Glyph", preserve=True),
            obj("VersionsText", [stretch(left=60, right=60, bottom=300, top=270), text(50, DARK, "MiddleCenter", True)]),
            obj("Divider", [at(BOTTOM, (0, 290), (760, 4)), image(color="#E3E8EC")]),
            label("Instruction", "versions_instruction", stretch(left=70, right=70, bottom=50, top=630), 38, BODY),
        ]),
        button("InstructionButton", "menu_instructions", at(BOTTOM, (0, 330), (840, 150)), TEAL, "help",
               ref="instructionBtn"),
        header("versions_title"),
    ])


def watch_ad_popup():
    return screen("WatchAdPopup", [
        {"type": "WatchAdScreenView", "withBanner": True},
        {"type": "WatchAdScreenController"}], [
        background(),
        card(at(CENTER, (0, 60), (940, 1180)), [
            badge("Icon", "play", at(TOP, (0, -170), (220, 220)), GREEN, (120, 120), (14, 0), inner="Glyph", preserve=True),
            label("Title", "watch_ad_title", at(TOP, (0, -380), (840, 120)), 60, DARK, bold=True),
            label("Text", "watch_ad_text", at(TOP, (0, -590), (820, 300)), 42, BODY),
            button("YesButton", "watch_ad_yes", at(BOTTOM, (0, 280), (780, 150)), GREEN, "play", ref="yesButton"),
            button("NoButton", "watch_ad_no", at(BOTTOM, (0, 110), (780, 130)), GREY, font=42, ref="noButton"),
        ]),
    ])


def help_screen():
    content = [paragraph("P%d" % i, "help_p%d" % i) for i in range(1, 5)]
    return screen("HelpScreen", [
        {"type": "HelpScreenView", "withBanner": True, "closeButton": "Header/CloseButton"},
        {"type": "HelpScreenController"}], [
        background(),
        scroll("Scroll", 360, HEADER_H, content, spacing=34),
        obj("Buttons", [stretch()], [
            button("PolicyButton", "help_policy", at(BOTTOM, (0, 262), (840, 150)), PURPLE, "shield",
                   ref="policyBtn")]),
        header("help_title", settings=False),
    ])


def addon_preview_screen():
    # A file opened with the app: what it holds, then Install or Cancel (the header's close).
    # The file's contents are names from the file: shown as they are, never translated. Its
    # packs and worlds are rows made from the AddonPreviewItem template below the contents text.
    contents = obj("Contents", [rt((0, 1), (1, 1), (0, 0), (0, 100), (0.5, 1)),
                                text(40, BODY, "UpperLeft")], ref="contentsText")
    content = [paragraph("Heading", "addon_preview_text", size=42, bold=True), contents]
    return screen("AddonPreviewScreen", [
        {"type": "AddonPreviewScreenView", "withBanner": False, "closeButton": "Header/CloseButton",
         "itemTemplate": "AddonPreviewItem"},
        {"type": "AddonPreviewScreenController"}], [
        background(),
        scroll("Scroll", 360, HEADER_H, content, spacing=34),
        obj("Buttons", [stretch()], [
            button("InstallButton", "addon_preview_install", at(BOTTOM, (0, 262), (840, 150)), GREEN,
                   "check", ref="installButton")]),
        header("addon_preview_title", settings=False),
    ])


def addon_preview_item_template():
    """One pack or world of an opened file: its picture (the code sets it; a grey square shows
    while there is none or it cannot be read) and its line of text."""
    return obj("Item[${k}]", [
        rt((0, 1), (1, 1), (0, 0), (0, 150), (0.5, 1)),
        {"type": "LayoutElement", "preferredHeight": 150},
    ], [
        obj("Frame", [at(LEFT, (70, 0), (140, 140)), image(None, "#D5DDE1")], [
            obj("Picture", [FILL, image(None, WHITE, preserve=True)], active=False)]),
        obj("Line", [stretch(left=170), text(38, BODY, "MiddleLeft")]),
    ])


def size_option(name, key, x, on, size):
    """One of the three text sizes: an "A" at that size (its name is for screen readers), outlined
    while off, filled while chosen."""
    return obj(name, [at(TOP, (x, 0), (250, 130), (0.5, 1)), image(BUTTON, LINK_BLUE, raycast=True, sliced=True),
                      {"type": "Toggle", "isOn": on, "graphic": "On", "group": ".."},
                      {"type": "AccessibleLabel", "key": key}], [
        # The screen's code shows "Off" while the option is not chosen.
        obj("Off", [FILL], [obj("Fill", [stretch(5, 5, 5, 5), image(BUTTON, PALE_BLUE, sliced=True)]),
                            obj("Label", [FILL, text(size, LINK_BLUE, bold=True, literal="A")])], active=not on),
        obj("On", [FILL, image(BUTTON, LINK_BLUE, sliced=True)], [
            obj("Label", [FILL, text(size, WHITE, bold=True, literal="A")])]),
    ], ref="textSize%d" % int(name[-1]))


def settings_screen():
    rows = [
        label("TextSizeLabel", "settings_text_size", at(TOP, (0, -90), (860, 90)), 46, DARK, "MiddleLeft", bold=True),
        obj("TextSizes", [at(TOP, (0, -160), (860, 120), (0.5, 1)), {"type": "ToggleGroup", "allowSwitchOff": False}],
            [size_option("Size0", "settings_text_size_1", -290, True, 44),
             size_option("Size1", "settings_text_size_2", 0, False, 54),
             size_option("Size2", "settings_text_size_3", 290, False, 64)]),
        obj("MotionRow", [at(TOP, (0, -340), (860, 200), (0.5, 1))], [
            label("Label", "settings_reduced_motion", at(TOP_LEFT, (0, -60), (640, 120), (0, 0.5)), 46, DARK,
                  "MiddleLeft", bold=True),
            obj("Toggle", [at(TOP_RIGHT, (-80, -60), (160, 88)), image(ui("toggle_bg"), TOGGLE_OFF, raycast=True),
                           {"type": "Toggle", "isOn": False, "graphic": "On"}], [
                glyph("Knob", "toggle_knob", at(LEFT, (44, 0), (72, 72))),
                obj("On", [FILL, image(ui("toggle_bg"), OK_GREEN)], [
                    glyph("Knob", "toggle_knob", at(RIGHT, (-44, 0), (72, 72)))])], ref="reducedMotionToggle"),
            label("Hint", "settings_reduced_motion_hint", at(TOP_LEFT, (0, -130), (860, 140), (0, 1)), 36, BODY,
                  "UpperLeft"),
        ]),
        obj("Links", [at(TOP, (0, -660), (860, 490), (0.5, 1))], [
            flow_button("PrivacyButton", "privacy_choices", at(TOP, (0, 0), (860, 140), (0.5, 1)), PALE_BLUE,
                        "shield", LINK_BLUE, font=42),
            flow_button("GameFolderButton", "settings_game_folder", at(TOP, (0, -170), (860, 140), (0.5, 1)),
                        PALE_BLUE, "grid", LINK_BLUE, font=42, opens="GameFolderScreen"),
            flow_button("AboutButton", "about_title", at(TOP, (0, -340), (860, 140), (0.5, 1)), PALE_BLUE,
                        "help", LINK_BLUE, font=42, opens="AboutScreen"),
        ]),
    ]
    links = rows[-1]["children"]
    links[0][REF] = "privacyChoicesButton"
    return screen("SettingsScreen", [
        {"type": "SettingsScreenView", "withBanner": True, "closeButton": "Header/CloseButton"},
        {"type": "SettingsScreenController"}], [
        background(),
        card(stretch(left=40, right=40, bottom=BANNER_FREE + 40, top=HEADER_H + 30), rows),
        header("settings_title", settings=False),
    ])


def game_folder_row_template():
    """One game folder: a ring that holds a tick while it is the choice, what and where it is, its
    last play, and "In use" below on the folder installs go to now. The code fills the texts."""
    return obj("GameFolder[${k}]", [
        rt((0, 1), (1, 1), (0, 0), (0, 310), (0.5, 1)),
        {"type": "LayoutElement", "preferredHeight": 310},
        image(BUTTON, LINK_BLUE, raycast=True, sliced=True), {"type": "Button"},
        {"type": "GameFolderRowView", "button": ".", "title": "Title", "folder": "Folder", "date": "Date",
         "check": "Radio/Check", "inUse": "InUse/Label"},
    ], [
        obj("Fill", [stretch(5, 5, 5, 5), image(BUTTON, PALE_BLUE, sliced=True)]),
        obj("Radio", [at(LEFT, (80, 0), (88, 88)), image(ui("round"), LINK_BLUE)], [
            obj("Hole", [at(CENTER, (0, 0), (64, 64)), image(ui("round"), PALE_BLUE)]),
            badge("Check", "check", FILL, LINK_BLUE, (56, 56), active=False)]),
        # Every line has the row's whole width: names, long paths and "In use" in any language.
        obj("Title", [stretch(left=160, right=30, top=20, bottom=226), text(44, DARK, "MiddleLeft", bold=True)]),
        obj("Folder", [stretch(left=160, right=40, top=88, bottom=142), text(32, BODY, "MiddleLeft")]),
        obj("Date", [stretch(left=160, right=30, top=172, bottom=78), text(34, TEXT_GREY, "MiddleLeft")]),
        # Wide enough for the longest word ("Используется") at the authored size.
        obj("InUse", [rt((0, 0), (0, 0), (160, 20), (320, 52), (0, 0)), image(BUTTON, OK_GREEN, sliced=True)], [
            obj("Label", [stretch(left=10, right=10), text(30, WHITE, bold=True), loc("game_folder_in_use")])],
            active=False),
    ])


def game_folder_screen():
    # The rows go below the message, in the scroll's content; the code makes them.
    message = obj("Message", [rt((0, 1), (1, 1), (0, 0), (0, 100), (0.5, 1)), text(40, DARK, "UpperLeft", bold=True)],
                  active=False, ref="messageText")
    view = scroll("Scroll", BANNER_FREE + 40, HEADER_H, [paragraph("Intro", "game_folder_text"), message], spacing=30)
    view["children"][-1]["children"][0][REF] = "rowsParent"
    return screen("GameFolderScreen", [
        {"type": "GameFolderScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "rowTemplate": "GameFolderRow"},
        {"type": "GameFolderScreenController"}], [
        background(),
        view,
        header("game_folder_title", settings=False),
    ])


def about_screen():
    lines = [
        label("Name", "menu_title", at(TOP, (0, -300), (860, 110)), 64, DARK, bold=True),
        obj("Version", [at(TOP, (0, -420), (860, 80)), text(44, BODY)], ref="versionText"),
        label("License", "about_license", at(TOP, (0, -520), (860, 80)), 44, BODY),
        flow_button("ProjectButton", "about_project", at(TOP, (0, -640), (860, 140), (0.5, 1)), PALE_BLUE,
                    "globe", LINK_BLUE, font=46),
    ]
    lines[-1][REF] = "projectButton"
    return screen("AboutScreen", [
        {"type": "AboutScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "projectUrl": PROJECT_URL},
        {"type": "AboutScreenController"}], [
        background(),
        card(stretch(left=40, right=40, bottom=BANNER_FREE + 40, top=HEADER_H + 30), [
            glyph("Logo", "logo", at(TOP, (0, -40), (220, 220), (0.5, 1)), preserve=True)] + lines),
        header("about_title", settings=False),
    ])


def privacy_screen():
    content = [paragraph("P%d" % i, "privacy_p%d" % i, links=True) for i in range(1, 7)]
    return screen("PrivacyScreen", [
        {"type": "PrivacyScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "settingsButton": "Header/SettingsButton", "descriptionScrollRect": "Scroll",
         "contentFitter": "Scroll/Viewport/Content"},
        {"type": "PrivacyScreenController"}], [
        background(),
        scroll("Scroll", 520, HEADER_H, content, spacing=34),
        obj("Buttons", [stretch()], [
            button("PrivacyChoicesButton", "privacy_choices", at(BOTTOM, (0, 430), (840, 130)), BLUE,
                   "shield", font=42, ref="privacyChoicesButton"),
            button("AcceptButton", "privacy_accept", at(BOTTOM, (0, 262), (840, 150)), GREEN, "check",
                   ref="acceptButton")]),
        header("privacy_title"),
    ], active=True, page_args={"deactivate_is_start": True})


def language_popup():
    panels = []
    for code, name in LOCALES:
        panels.append(obj("Lang[%s]" % code, [rt((0, 0), (0, 1), (0, 0), (0, 0))], [
            card(at(CENTER, (0, 0), (820, 420)), [
                obj("Name", [stretch(left=40, right=40, bottom=120, top=60), text(70, DARK, "MiddleCenter", True, literal=name)]),
                obj("Code", [at(BOTTOM, (0, 90), (600, 70)), text(40, MUTED, "MiddleCenter", literal=code)]),
            ])]))
    dots = [obj("Dot[%d]" % i, [at(LEFT, (35 + 70 * i, 0), (70, 70)), image(color=CLEAR, raycast=True),
                                {"type": "Button"}, {"type": "PaginItem", "overlayGo": "Selected"}], [
        glyph("Dot", "dot", at(CENTER, (0, 0), (30, 30))),
        obj("Selected", [at(CENTER, (0, 0), (40, 40)), image(ui("dot"), ORANGE)], active=False)])
        for i in range(len(LOCALES))]
    return screen("LanguagePopup", [
        {"type": "SettingsPageView", "withBanner": True, "closeButton": "Header/CloseButton", "scrollSnap": "Snap"},
        {"type": "SettingsPageController"}], [
        background(),
        badge("Globe", "globe", at(CENTER, (0, 470), (240, 240)), ORANGE, (140, 140), inner="Glyph", preserve=True),
        obj("Snap", [rt((0, 0.5), (1, 0.5), (0, 20), (0, 520)), image(color=CLEAR, raycast=True),
                     {"type": "ScrollSnap", "content": "Content"}], [
            obj("Content", [rt((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5))], panels)]),
        obj("Pagination", [at(CENTER, (0, -330), (70 * len(LOCALES), 70)),
                           {"type": "PaginationBar", "scrollSnap": "../Snap"}], dots),
        header("language_title", settings=False),
    ], active=True, page_args={"deactivate_is_start": True})


def universal_message():
    return screen("UniversalMessage", [
        {"type": "UniversalMessageView", "withBanner": True, "messageText": "Card/MessageText"},
        {"type": "UniversalMessageController"}], [
        obj("Dim", [BEYOND, image(color=[0.06, 0.1, 0.14, 0.6], raycast=True)]),
        card(at(CENTER, (0, 60), (900, 700)), [
            glyph("Icon", "logo", at(TOP, (0, -125), (170, 170)), preserve=True),
            obj("MessageText", [stretch(left=60, right=60, bottom=210, top=220), text(46, DARK, "MiddleCenter")]),
            button("YesButton", "message_ok", at(BOTTOM, (0, 110), (600, 140)), GREEN, ref="yesButton"),
        ]),
    ], active=True, page_args={"deactivate_is_start": True})


# ---------------------------------------------------------------- first start: loading, consent, age

def loading_screen():
    def logo():
        return glyph("Logo", "logo", at(CENTER, (0, 300), (520, 520)), preserve=True)
    return obj("LoadingScreen", [
        FILL,
        {"type": "LoadingScreenView", "withBanner": False, "preloaderOverlay": "PreloaderOverlay",
         "progressImage": "Bar/Fill"},
        {"type": "LoadingScreenController"}], [
        background(),
        logo(),
        label("Title", "menu_title", at(CENTER, (0, -60), (960, 140)), 84, DARK, bold=True),
        label("Text", "loading_text", at(CENTER, (0, -220), (900, 90)), 48, DARK),
        bar(at(CENTER, (0, -340), (580, 72))),
        obj("PreloaderOverlay", [FILL, image(ui("bg"), raycast=True, fill_screen=True)], [
            logo(),
            spinner("Spinner", at(CENTER, (0, -250), (160, 160)), OK_GREEN),
        ], active=False),
    ])


def consent_row(name, y, toggle_key, policy_key):
    return obj(name, [at(CENTER, (0, y), (860, 300))], [
        label("Label", toggle_key, at(TOP_LEFT, (0, -60), (620, 120), (0, 0.5)), 46, DARK, "MiddleLeft", bold=True),
        toggle("Toggle", at(TOP_RIGHT, (-90, -60), (160, 88)), False, TOGGLE_OFF, OK_GREEN),
        obj("PolicyButton", [at(TOP_LEFT, (0, -190), (620, 90), (0, 0.5)), image(color=CLEAR, raycast=True),
                             {"type": "Button"}], [
            label("Label", policy_key, FILL, 40, LINK_BLUE, "MiddleLeft")]),
    ])


def consent_screen():
    sub = "Panel/SettingsSubPage/"
    return screen("ConsentScreen", [
        {"type": "ConsentScreenView", "withBanner": False,
         "admobToggle": sub + "AdmobRow/Toggle", "peloraAdsToggle": sub + "PeloraRow/Toggle",
         "settingsButton": "Panel/SettingsButton", "acceptButton": "Panel/AcceptButton",
         "admobPolicyButton": sub + "AdmobRow/PolicyButton", "peloraPolicyButton": sub + "PeloraRow/PolicyButton",
         "mainSubPage": "Panel/MainSubPage", "settingsSubPage": "Panel/SettingsSubPage",
         "settingsTextHeader": "Panel/SettingsTextHeader",
         "admobPolicyUrl": "https://support.google.com/admob/answer/6128543",
         "peloraPolicyUrl": "https://pelora.example/privacy-policy"},
        {"type": "ConsentScreenController"}], [
        obj("Dim", [BEYOND, image(color=SHADE, raycast=True)]),
        card(at(CENTER, (0, 40), (980, 1400)), [
            badge("Shield", "shield", at(TOP, (0, -140), (170, 170)), LINK_BLUE, (100, 100)),
            obj("MainSubPage", [FILL], [
                label("Title", "consent_title", at(TOP, (0, -300), (900, 110)), 54, DARK, bold=True),
                # Ends 40 units above the Settings button, so a larger text size gives way there.
                label("Text", "consent_text", at(TOP, (0, -700), (880, 640)), 38, TEXT_GREY, "UpperCenter"),
            ]),
            label("SettingsTextHeader", "consent_settings_header", at(TOP, (0, -300), (900, 110)), 54, DARK, bold=True),
            obj("SettingsSubPage", [FILL], [
                consent_row("AdmobRow", 150, "consent_admob_toggle", "consent_admob_policy"),
                consent_row("PeloraRow", -170, "consent_pelora_toggle", "consent_pelora_policy"),
            ]),
            flow_button("SettingsButton", "consent_settings", at(BOTTOM, (0, 270), (820, 140)), PALE_BLUE, "settings",
                        LINK_BLUE),
            flow_button("AcceptButton", "consent_accept", at(BOTTOM, (0, 110), (820, 140)), OK_GREEN, "check"),
        ], name="Panel", raycast=False),
    ], page_args={"by_escape": False})


def year_item(name):
    return obj(name, [at(LEFT, (0, 0), (900, 320)), image(color=WHITE, sliced=True),
                      {"type": "YearItem", "yearText": "Year", "selectedSprite": PANEL}], [
        obj("Year", [at(CENTER, (0, 0), (600, 200)), text(120, DARK, bold=True)])])


def age_selector_page():
    years = ["Y%d" % i for i in range(5)]
    return screen("AgeSelectorPage", [], [
        background(),
        label("Title", "age_title", at(TOP, (0, -240), (960, 200)), 66, DARK, bold=True),
        obj("AgeSelector", [
            at(CENTER, (0, 120), (900, 320)),
            {"type": "AgeSelector", "itemPrefab": "../Prefab/YearItem", "scrollSnap": "List",
             "continueBtn": "../ContinueButton", "loadingScreenController": SAFE_AREA + "LoadingScreen",
             "defaultYears": ["List/Content/" + y for y in years]}], [
            obj("List", [FILL, image(color=CLEAR, raycast=True),
                         {"type": "ScrollSnap", "content": "Content", "startingPanel": 2}], [
                obj("Content", [rt((0, 0), (0, 1), (0, 0), (900 * len(years), 0), (0, 0.5))],
                    [year_item(y) for y in years])])]),
        obj("Prefab", [at(CENTER, (0, 0), (900, 320))], [year_item("YearItem")], active=False),
        flow_button("ContinueButton", "age_continue", at(BOTTOM, (0, 360), (800, 150)), OK_GREEN, "chevron"),
    ])


# ---------------------------------------------------------------- installing a mod

# The install screens' column: title, card, then the buttons standing on a line above the banner.
# On the full 1920 units it sits as designed; on a shorter safe area (a notch, a system bar) the
# room between them shrinks evenly, down to small gaps at SHORT_H units, instead of the card
# sliding under the title.
SHORT_H = 1640


def slide(y_short, y_full):
    """A horizontal line y_short units above the bottom of a SHORT_H-tall parent and y_full above
    the bottom of a 1920-tall one, in proportion in between: (anchor, offset)."""
    f = round((y_full - y_short) / (1920 - SHORT_H), 4)
    return f, round(y_full - f * 1920, 2)   # exact on the full height


TITLE_LINE = slide(1530, 1750)   # the title's middle
CARD_LINE = slide(1080, 1290)    # the card's middle
BUTTON_LINE = slide(180, 335)    # the lowest buttons' bottom edge


def on_line(line, x, y, size):
    """A rect of a fixed size centred y units above `line`, x from the middle."""
    f, offset = line
    return rt((0.5, f), (0.5, f), (x, offset + y), size)


def install_card(badges, text_key):
    return card(on_line(CARD_LINE, 0, 0, (940, 720)), badges + [
        label("Text", text_key, at(BOTTOM, (0, 190), (840, 300)), 44, TEXT_GREY)], raycast=False)


def screen_title(key):
    return label("Title", key, on_line(TITLE_LINE, 0, 0, (760, 140)), 72, DARK, bold=True)


# The wait and saving cards end in the gap between the two install buttons: an edge across a
# button would leave a strip of it showing.
WAIT_CARD_BOTTOM = 345   # above BUTTON_LINE


def install_screen():
    return screen("InstallScreen", [
        {"type": "InstallScreenView", "withBanner": True, "backButton": "Buttons/BackButton",
         "rateUsButton": "Buttons/RateUsButton", "installModButton": "Buttons/InstallAutoButton",
         "installModManuallyButton": "Buttons/InstallManualButton", "subPage": "SubPage", "waitPage": "WaitPage"},
        {"type": "InstallScreenController", "waitBar": "WaitPage/Panel/Bar/Fill"}], [
        background(),
        screen_title("install_title"),
        install_card([badge("Picture", "download", at(TOP, (0, -210), (300, 300)), "#E7F5EA", (180, 180),
                            icon_color=OK_GREEN)],
                     "install_text"),
        obj("SubPage", [on_line(CARD_LINE, 0, 0, (940, 720))], active=False),
        obj("Buttons", [FILL], [
            flow_button("InstallAutoButton", "install_auto", on_line(BUTTON_LINE, 0, 435, (800, 150)), OK_GREEN,
                        "play"),
            flow_button("InstallManualButton", "install_manual", on_line(BUTTON_LINE, 0, 255, (800, 150)),
                        LINK_BLUE, "download"),
            flow_button("RateUsButton", "install_rate_us", on_line(BUTTON_LINE, -205, 65, (390, 130)), AMBER,
                        "star", font=38, small=True),
            flow_button("BackButton", "install_back", on_line(BUTTON_LINE, 205, 65, (390, 130)), PALE_BLUE,
                        "back", LINK_BLUE, font=38, small=True),
        ]),
        obj("WaitPage", [FILL, {"type": "Blocker"}], [
            obj("Dim", [BEYOND, image(color=SHADE, raycast=True)]),
            card(on_line(BUTTON_LINE, 0, WAIT_CARD_BOTTOM + 325, (880, 650)), [
                spinner("Spinner", at(TOP, (0, -170), (200, 200)), LINK_BLUE),
                label("Text", "install_wait", at(CENTER, (0, -55), (820, 110)), 54, DARK, bold=True),
                bar(at(CENTER, (0, -205), (580, 72))),
            ], name="Panel", raycast=False)]),
    ])


def install_result_screen():
    # Both badges sit in the same place; the controller shows the one for the outcome. After an
    # automatic install the card's foot names the game folder, with the game and it to open.
    return screen("InstallResultScreen", [
        {"type": "InstallResultScreenView", "withBanner": True, "backButton": "Buttons/BackButton",
         "rateUsButton": "Buttons/RateUsButton", "backToModsButton": "Buttons/BackToModsButton",
         "titleText": "Title", "resultText": "Card/Text", "badge": "Card/Badge", "failedBadge": "Card/FailedBadge",
         "folderText": "Card/FolderText", "openGameButton": "Card/OpenGameButton",
         "showFolderButton": "Card/ShowFolderButton"},
        {"type": "InstallScreenResultController"}], [
        background(),
        screen_title("result_title"),
        card(on_line(CARD_LINE, 0, 0, (940, 720)), [
            badge("Badge", "check", at(TOP, (0, -130), (200, 200)), OK_GREEN, (120, 120)),
            badge("FailedBadge", "close", at(TOP, (0, -130), (200, 200)), "#D9534F", (100, 100), active=False),
            label("Text", "result_text", at(BOTTOM, (0, 355), (860, 250)), 40, TEXT_GREY),
            obj("FolderText", [at(BOTTOM, (0, 182), (860, 90)), text(32, DARK)], active=False),
            flow_button("OpenGameButton", "result_open_game", at(BOTTOM, (-220, 78), (420, 96)), OK_GREEN,
                        "play", font=36, small=True),
            flow_button("ShowFolderButton", "result_show_folder", at(BOTTOM, (220, 78), (420, 96)), LINK_BLUE,
                        "grid", font=36, small=True),
        ], raycast=False),
        # In the badge's place (the controller hides the badge), only after an install with
        # behaviour packs: the text below it stays whole.
        obj("Worlds", [FILL], [
            dict(button("WorldsButton", "result_worlds", on_line(CARD_LINE, 0, 230, (760, 130)), LINK_BLUE,
                        font=44, ref="worldsButton"), active=False)]),
        obj("Buttons", [FILL], [
            flow_button("BackToModsButton", "result_back_to_mods", on_line(BUTTON_LINE, 0, 435, (800, 150)),
                        OK_GREEN, "grid"),
            flow_button("RateUsButton", "result_rate_us", on_line(BUTTON_LINE, 0, 255, (800, 150)), AMBER, "star",
                        font=42),
            flow_button("BackButton", "result_back", on_line(BUTTON_LINE, 0, 75, (500, 130)), PALE_BLUE, "back",
                        LINK_BLUE, font=44),
        ]),
    ])


def world_row_template():
    """One world: its picture (the code sets it; a grey square shows while there is none or it
    cannot be read), name, last play and switch."""
    return obj("World[${k}]", [
        rt((0, 1), (1, 1), (0, 0), (0, 200), (0.5, 1)),
        image(PANEL, WHITE, sliced=True),
        {"type": "WorldRowView", "name": "Name", "date": "Date", "toggle": "Switch/Toggle", "picture": "Frame/Picture"},
    ], [
        obj("Frame", [at(LEFT, (150, 0), (240, 150)), image(None, "#D5DDE1")], [
            obj("Picture", [FILL, image(None, WHITE, preserve=True)], active=False)]),
        obj("Name", [stretch(left=300, right=260, top=20, bottom=90), text(46, DARK, "MiddleLeft", bold=True)]),
        obj("Date", [stretch(left=300, right=260, top=110, bottom=20), text(38, TEXT_GREY, "MiddleLeft")]),
        obj("Switch", [at(RIGHT, (-130, 0), (210, 110))], [
            toggle("Toggle", FILL, False, TOGGLE_OFF, OK_GREEN)]),
    ])


def worlds_screen():
    # Rows are made from the WorldRow template while in view, so any number of worlds scrolls.
    # The list catches drags and the wheel between and on its rows (which take no taps themselves).
    worlds = obj("WorldsScroll", [stretch(bottom=BANNER_FREE, top=HEADER_H + 10), image(color=CLEAR, raycast=True),
                                  {"type": "ScrollRect", "content": "Content", "horizontal": False, "vertical": True,
                                   "scrollbarColor": SCROLLBAR}], [
        obj("Content", [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                        {"type": "VirtualList", "paddingLeft": 36, "paddingRight": 36, "paddingTop": 14,
                         "paddingBottom": 14, "spacing": 16, "rowHeight": 200, "scrollRect": ".."}],
            ref="list")])
    # What went wrong, or that there are none: over the list's foot, where it is seen.
    message = obj("Message", [at(BOTTOM, (0, BANNER_FREE + 110), (960, 180)), image(BUTTON, DARK, sliced=True)], [
        obj("Label", [stretch(left=30, right=30), text(38, WHITE, bold=True), loc("worlds_none")], ref="messageText")],
        active=False, ref="message")
    return screen("WorldsScreen", [
        {"type": "WorldsScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "rowTemplate": "WorldRow"},
        {"type": "WorldsScreenController"}], [
        background(),
        worlds,
        message,
        header("worlds_title", settings=False),
    ])


def game_tab(name, key, x, on, ref):
    """A tab of the in-your-game page: outlined while off, filled while chosen (the page's code
    shows "Off" while it is not)."""
    def face(fg):
        return obj("Label", [stretch(left=12, right=12), text(38, fg, bold=True), loc(key)])
    return obj(name, [at(TOP, (x, 0), (310, 110), (0.5, 1)), image(BUTTON, LINK_BLUE, raycast=True, sliced=True),
                      {"type": "Toggle", "isOn": on, "graphic": "On", "group": ".."}], [
        obj("Off", [FILL], [obj("Fill", [stretch(5, 5, 5, 5), image(BUTTON, PALE_BLUE, sliced=True)]), face(LINK_BLUE)],
            active=not on),
        obj("On", [FILL, image(BUTTON, LINK_BLUE, sliced=True)], [face(WHITE)]),
    ], ref=ref)


GAME_ROW_H = 290   # a pack's row; a world's or template's has no controls below its lines
GAME_ROW_SHORT_H = 210


def game_row_template(controls):
    """One row of the in-your-game list: the picture (grey with a mark until it is read, and for
    good without one), the name and two lines; a pack's row has Remove, a resource pack's the
    global list's switch and order. Names come from the game's files: never markup."""
    height = GAME_ROW_H if controls else GAME_ROW_SHORT_H

    def line(name, rect, size, color, bold=False):
        t = text(size, color, "MiddleLeft", bold)
        t["richText"] = False
        return obj(name, [rect, t])
    item = {"type": "GameRowItem", "picture": "Frame/Picture", "nameText": "Name", "infoText": "Info",
            "detailText": "Detail"}
    children = [
        obj("Frame", [at(TOP_LEFT, (30, -30), (150, 150), (0, 1)), image(None, "#D5DDE1")], [
            glyph("Mark", "grid", at(CENTER, (0, 0), (80, 80)), GREY, preserve=True),
            obj("Picture", [FILL, image(None, WHITE, preserve=True)], active=False)]),
        line("Name", stretch(left=210, right=150, top=22, bottom=height - 92), 42, DARK, bold=True),
        line("Info", stretch(left=210, right=150, top=92, bottom=height - 142), 34, TEXT_GREY),
        line("Detail", stretch(left=210, right=30, top=142, bottom=height - 192), 32, TEXT_GREY),
    ]
    if controls:
        # Arrows, not words: they fit beside the switch's label at every text size and language.
        def small(name, key, x):
            return labelled(obj(name, [at(RIGHT, (x, 0), (110, 84)), image(BUTTON, LINK_BLUE, raycast=True, sliced=True),
                                       {"type": "Button"}], [
                glyph("Icon", "up" if key == "ig_up" else "down", at(CENTER, (0, 0), (60, 60)), preserve=True)]), key)
        children += [
            labelled(round_button("RemoveButton", "close", at(TOP_RIGHT, (-80, -75), (110, 110)), RED), "ig_remove"),
            obj("Controls", [stretch(left=30, right=30, top=196, bottom=8)], [
                labelled(toggle("Switch", at(LEFT, (80, 0), (160, 88)), False, TOGGLE_OFF, OK_GREEN), "ig_global"),
                label("Label", "ig_global", stretch(left=180, right=405), 30, DARK, "MiddleLeft", bold=True),
                obj("Place", [at(RIGHT, (-325, 0), (150, 84)), text(30, DARK, bold=True)]),
                small("UpButton", "ig_up", -190),
                small("DownButton", "ig_down", -65),
            ], active=False),
        ]
        item.update({"controls": "Controls", "globalToggle": "Controls/Switch", "placeText": "Controls/Place",
                     "upButton": "Controls/UpButton", "downButton": "Controls/DownButton",
                     "removeButton": "RemoveButton"})
    return obj("Row[${k}]", [
        rt((0, 1), (1, 1), (0, 0), (0, height), (0.5, 1)),
        image(PANEL, WHITE, raycast=True, sliced=True), item], children)


def in_your_game_screen():
    tabs = obj("Tabs", [at(TOP, (0, -HEADER_H - 24), (960, 110), (0.5, 1)),
                        {"type": "ToggleGroup", "allowSwitchOff": False}], [
        game_tab("PacksTab", "ig_tab_packs", -325, True, "packsTab"),
        game_tab("WorldsTab", "ig_tab_worlds", 0, False, "worldsTab"),
        game_tab("TemplatesTab", "ig_tab_templates", 325, False, "templatesTab"),
    ])
    # Rows are made from the templates, for the chosen tab, only while in view. The list catches
    # drags and the wheel between its rows too.
    list_view = obj("List", [stretch(bottom=BANNER_FREE + 120, top=HEADER_H + 150), image(color=CLEAR, raycast=True),
                             {"type": "ScrollRect", "content": "Content", "horizontal": False, "vertical": True,
                              "scrollbarColor": SCROLLBAR}], [
        obj("Content", [rt((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                        {"type": "VirtualList", "paddingLeft": 36, "paddingRight": 36, "paddingTop": 14,
                         "paddingBottom": 14, "spacing": 16, "rowHeight": GAME_ROW_H, "scrollRect": ".."}],
            ref="list")], ref="scroll")
    confirm = obj("RemoveConfirm", [BEYOND, image(color=[0.06, 0.1, 0.14, 0.6], raycast=True)], [
        card(at(CENTER, (0, 60), (900, 720)), [
            obj("Text", [stretch(left=60, right=60, bottom=220, top=60), text(42, DARK)], ref="confirmText"),
            button("YesButton", "remove_yes", at(BOTTOM, (-200, 110), (360, 140)), RED, ref="confirmYesButton"),
            button("NoButton", "remove_no", at(BOTTOM, (200, 110), (360, 140)), GREY, ref="confirmNoButton"),
        ]),
    ], active=False, ref="confirm")
    return screen("InYourGameScreen", [
        {"type": "InYourGameScreenView", "withBanner": True, "closeButton": "Header/CloseButton",
         "packTemplate": "GamePackItem", "worldTemplate": "GameWorldItem", "templateTemplate": "GameTemplateItem",
         "packRowHeight": GAME_ROW_H, "shortRowHeight": GAME_ROW_SHORT_H},
        {"type": "InYourGameScreenController"}], [
        background(),
        tabs,
        list_view,
        obj("Message", [at(BOTTOM, (0, BANNER_FREE + 60), (960, 110)), text(36, DARK, bold=True), loc("ig_reading")],
            ref="messageText"),
        header("ig_title", settings=False),
        confirm,
    ])


def saving_popup():
    return screen("SavingPopup", [{"type": "BaseScreenView", "withBanner": True}, {"type": "BaseScreenController"}], [
        obj("Dim", [BEYOND, image(color=[0.06, 0.09, 0.12, 0.6], raycast=True)]),
        # Opens over the install screen: like its wait card, the lower edge lies in the gap
        # between the install buttons rather than across one.
        card(on_line(BUTTON_LINE, 0, WAIT_CARD_BOTTOM + 255, (820, 510)), [
            spinner("Spinner", at(CENTER, (0, 80), (170, 170)), LINK_BLUE),
            label("Text", "saving_text", at(CENTER, (0, -110), (760, 110)), 52, DARK, bold=True),
        ], name="Panel", raycast=False),
    ], active=None, page_args={"deactivate_is_start": True, "by_escape": False})


# ---------------------------------------------------------------- ads

def ads():
    return obj("Ads", [{
        "type": "AdsManager", "popupDelay": 3, "blockerDelay": 3, "adsDelay": 7,
        # The ad network's public sample units: they never serve paid ads.
        "admobAppKeys": {
            "AppId": "ca-app-pub-3940256099942544~3347511713",
            "BannerId": "ca-app-pub-3940256099942544/6300978111",
            "InterstitialAdId": "ca-app-pub-3940256099942544/1033173712",
            "RewardedAdId": "ca-app-pub-3940256099942544/5224354917",
            "NativeAdId": "ca-app-pub-3940256099942544/2247696110",
        },
        "peloraAdsId": "5521847",
        "adsOverlay": "/Canvas/AdsOverlay"}])


def ads_overlay():
    return obj("AdsOverlay", [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.35]},
        {"type": "Blocker"}], active=False)


# ---------------------------------------------------------------- the widget gallery (--gallery)

INK = "#1F2A37"
SCROLL_TEXT = (
    "<b>Scroll me.</b> This box holds more text than it can show, so it scrolls. Drag it with the mouse or turn "
    "the wheel. " * 3
    + "\nLatin: The quick brown fox jumps over the lazy dog.\nCyrillic: Съешь же ещё этих мягких французских булок."
    "\nGreek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.\n"
    + "Every line of this text is laid out by the toolkit and drawn with the same font metrics in the window and "
    "headless. " * 4)


def gtext(literal, size, color=INK, align="MiddleCenter", bold=False, raycast=None):
    c = {"type": "Text", "text": literal, "fontSize": size, "color": color, "alignment": align, "bold": bold,
         "wrap": True}
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def row(pos_y, height, left=0, right=0, pivot=(0.5, 1)):
    """A full-width strip hanging from the top of its parent."""
    return rt((0, 1), (1, 1), ((left - right) / 2, pos_y), (-(left + right), height), pivot)


def gbutton(name, literal, rect, color, interactable=True, font=46):
    b = {"type": "Button"}
    if not interactable:
        b["interactable"] = False
    return obj(name, [rect, image(BUTTON, color, raycast=True, sliced=True), b],
               [obj("Label", [FILL, gtext(literal, font, WHITE, bold=True)])])


def colour_toggle(name, x, color, is_on):
    return obj(name, [at(TOP, (x, 0), (110, 110), (0.5, 1)), image(ui("round"), color, raycast=True),
                      {"type": "Toggle", "isOn": is_on, "graphic": "Checkmark", "group": ".."}], [
        glyph("Checkmark", "check", at(CENTER, (0, 0), (70, 70)))])


def gallery_page(name, literal, color):
    return obj(name, [rt((0, 0), (0, 0), (0, 0), (960, 240)), image(PANEL, color, raycast=True, sliced=True)], [
        obj("Label", [FILL, gtext(literal, 56, WHITE, bold=True)])])


def gallery():
    colours = [("Red", "#EB5757"), ("Green", "#27AE60"), ("Blue", "#2F80ED"), ("Yellow", "#F2C94C")]
    link = ('Read our <link="https://example.org/privacy"><color=#1E6FD9><u>privacy page</u></color></link>, '
            'then come back.')
    view = {"type": "GalleryView", "titleText": "Title", "counterText": "Counter", "tapButton": "TapButton",
            "disabledButton": "DisabledButton", "popupButton": "PopupButton", "popup": "/Canvas/Popup",
            "popupCloseButton": "/Canvas/Popup/Panel/CloseButton", "soundToggle": "SoundRow/SoundToggle",
            "colorToggles": ["Colours/" + n for n, _ in colours], "colorText": "ColourText", "linkText": "Link",
            "logo": "Logo", "scrollView": "ScrollView", "pager": "Pager", "pageText": "PageText"}
    top = (0.5, 1)
    widgets = [
        obj("Title", [row(-50, 120), gtext("Vantor gallery", 80, "#14324A", bold=True)]),
        gbutton("TapButton", "Tap me", at(TOP, (-250, -220), (460, 140), top), "#2E9E5B"),
        gbutton("DisabledButton", "Disabled", at(TOP, (250, -220), (460, 140), top), "#9AA5B1", interactable=False),
        obj("Counter", [row(-380, 70), gtext("Taps: 0", 48)]),
        obj("SoundRow", [at(TOP, (0, -470), (960, 120), top)], [
            obj("Label", [rt((0, 0), (0.7, 1)), gtext("Sound", 48, align="MiddleLeft")]),
            obj("SoundToggle", [at(RIGHT, (0, 0), (160, 88), (1, 0.5)), image(ui("toggle_bg"), "#2E9E5B", raycast=True),
                                {"type": "Toggle", "isOn": True, "graphic": "Knob"}], [
                glyph("Knob", "toggle_knob", at(RIGHT, (-8, 0), (72, 72), (1, 0.5)))]),
        ]),
        obj("Colours", [at(TOP, (0, -620), (960, 130), top), {"type": "ToggleGroup", "allowSwitchOff": False}],
            [colour_toggle(n, -300 + 200 * i, c, i == 0) for i, (n, c) in enumerate(colours)]),
        obj("ColourText", [row(-770, 70), gtext("Colour: Red", 44)]),
        obj("Link", [row(-850, 70, 60, 60), gtext(link, 40, raycast=True), {"type": "GalleryLink"}]),
        glyph("Logo", "logo", at(TOP_LEFT, (60, -940), (200, 200), (0, 1))),
        obj("LogoText", [rt((0, 1), (1, 1), (290, -960), (-350, 160), (0, 1)),
                         gtext("An image with its sprite's own colours, next to text that wraps inside its box.", 38,
                               align="MiddleLeft")]),
        obj("ScrollView", [at(TOP, (0, -1150), (960, 320), top), image(PANEL, WHITE, raycast=True, sliced=True),
                           {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                            "vertical": True, "horizontal": False}], [
            obj("Viewport", [stretch(24, 24, 24, 24)], [
                obj("Content", [row(0, 100), gtext(SCROLL_TEXT, 36, align="UpperLeft"),
                                {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}])])]),
        obj("Pager", [at(TOP, (0, -1470), (960, 240), top), {"type": "ScrollSnap", "content": "Content"}], [
            obj("Content", [rt((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5))], [
                gallery_page("Page1", "Page 1: Blocks", "#F2994A"),
                gallery_page("Page2", "Page 2: Islands", "#56CCF2"),
                gallery_page("Page3", "Page 3: Ruins", "#9B51E0")])]),
        obj("PageText", [row(-1722, 60), gtext("Page 1 / 3", 40)]),
        gbutton("PopupButton", "Show popup", at(TOP, (0, -1795), (520, 110), top), LINK_BLUE),
    ]
    popup = obj("Popup", [FILL, image(color=[0, 0, 0, 0.55], raycast=True)], [
        card(at(CENTER, (0, 0), (840, 560)), [
            obj("Message", [row(-50, 300, 40, 40),
                            gtext("A popup covers the screen: taps beneath it do not arrive.", 46)]),
            gbutton("CloseButton", "Close", at(TOP, (0, -400), (420, 130), top), "#EB5757"),
        ], name="Panel"),
    ], active=False)
    return obj("Canvas", [{"type": "Canvas"}, FILL], [
        obj("Background", [FILL, image(ui("bg"))]),
        obj("Gallery", [FILL, view], widgets),
        popup,
    ])


# ---------------------------------------------------------------- the app scene

def screen_refs():
    """The window manager finds the screens itself; it is told only where mod pages come from."""
    return {
        "type": "WindowsManagerView",
        "appDescriptionTemplate": "ModDescriptionScreen",
        "appDescriptionParent": SAFE_AREA + "ModDescriptions",
    }


def app_scene(screen_files):
    app = obj("App", [
        {"type": "AppCore", "modDescriptions": "catalogue.json"},
        {"type": "WindowsManager"},
        screen_refs(),
        {"type": "AudioSource"},
        {"type": "SoundsManager", "clickClip": "sounds/click.wav"},
    ])
    installer = obj("Installer", [{"type": "GameInstaller", "appCore": "/App", "adsManager": "/Ads"}])
    canvas = obj("Canvas", [{"type": "Canvas"}, stretch()], [
        obj("Backdrop", [stretch(), image(ui("bg"))]),
        obj("SafeArea", [stretch(), {"type": "SafeZoneFitter"}], [{"include": f} for f in screen_files]),
        {"include": "ads_overlay.json"},
    ])
    return {"objects": [app, {"include": "ads.json"}, installer, canvas]}


def scene_files():
    """Every file of the scene folder, path -> document. Screens are drawn in this order."""
    screens = {
        "screens/main_menu.json": {"objects": [main_menu()]},
        "screens/mod_list.json": {"templates": {"ModListItem": mod_list_item_template(),
                                                "ModListChip": mod_list_chip_template()},
                                  "objects": [mod_list()]},
        "screens/mod_description.json": {"templates": {"ModDescriptionScreen": mod_description_template()},
                                         "objects": mod_descriptions()},
        "screens/versions_popup.json": {"objects": [versions_popup()]},
        "screens/watch_ad.json": {"objects": [watch_ad_popup()]},
        "screens/install.json": {"objects": [install_screen(), install_result_screen(), saving_popup()]},
        "screens/worlds.json": {"templates": {"WorldRow": world_row_template()}, "objects": [worlds_screen()]},
        "screens/in_your_game.json": {"templates": {"GamePackItem": game_row_template(True),
                                                    "GameWorldItem": game_row_template(False),
                                                    "GameTemplateItem": game_row_template(False)},
                                      "objects": [in_your_game_screen()]},
        "screens/addon_preview.json": {"templates": {"AddonPreviewItem": addon_preview_item_template()},
                                       "objects": [addon_preview_screen()]},
        "screens/help.json": {"objects": [help_screen()]},
        "screens/privacy.json": {"objects": [privacy_screen()]},
        "screens/settings.json": {"templates": {"GameFolderRow": game_folder_row_template()},
                                  "objects": [settings_screen(), about_screen(), game_folder_screen()]},
        "screens/language_popup.json": {"objects": [language_popup()]},
        "screens/onboarding.json": {"objects": [loading_screen(), consent_screen(), age_selector_page()]},
        "screens/universal_message.json": {"objects": [universal_message()]},
    }
    files = {"main.json": app_scene(list(screens)), "ads.json": {"objects": [ads()]},
             "ads_overlay.json": {"objects": [ads_overlay()]}, "gallery.json": {"objects": [gallery()]}}
    files.update(screens)
    return files


# ---------------------------------------------------------------- output

def is_scalar(v):
    return not isinstance(v, (dict, list))


def dump(v, indent=0, width=180):
    """JSON with scalar lists (vec2, colours, borders) and small flat objects kept on one line."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if is_scalar(v) or (isinstance(v, list) and all(is_scalar(x) for x in v)):
        return flat
    if isinstance(v, dict) and len(flat) + indent <= width and all(
            is_scalar(x) or (isinstance(x, list) and all(is_scalar(y) for y in x)) for x in v.values()):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(x, indent + 2, width) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(x, indent + 2, width) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    for path, doc in scene_files().items():
        out = os.path.join(assets, "scene", path)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w", encoding="utf-8", newline="\n") as f:
            f.write(dump(doc) + "\n")


if __name__ == "__main__":
    main(sys.argv)
