#!/usr/bin/env python3
"""Writes the skin shop's content from the skin table at the bottom of this file:
the item assets (assets/Shop/Items/), one ball model and material per skin
(assets/Prefabs/Shop/Skins/, assets/Materials/Skins/), the cell pictures
(assets/Shop/Sprites/) and the shop's template with its screen (assets/Prefabs/Shop/Shop.json).

Run from anywhere:  python3 scripts/make-shop.py [--check]
--check writes nothing and fails when a committed file differs from what the table gives.

Pages: 0 is bought with coins (the roulette), 1 is the rewarded page (the free-skin pop-up
draws from it), 2 feeds the special levels' holes, 3 is the rare page, unlocked by counted
ads on each cell. The first skin of the list is the default one, unlocked and selected on
a fresh start.
"""
import json
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
NORMAL, REWARDED, MULTI = 0, 1, 2

# (colour, page, type, nbRewarded, adsWatchedTimeNeeded)
SKINS = [
    ("#F4F4F4", 0, NORMAL, 2, 0), ("#F0463C", 0, NORMAL, 2, 0), ("#3FA9F5", 0, NORMAL, 2, 0),
    ("#7BE07B", 0, NORMAL, 2, 0), ("#FFD54A", 0, NORMAL, 2, 0), ("#B36BE0", 0, NORMAL, 2, 0),
    ("#FF8FB8", 0, NORMAL, 2, 0), ("#2B2B2B", 0, NORMAL, 2, 0),
    ("#FF7A45", 1, REWARDED, 1, 0), ("#45D6C8", 1, REWARDED, 1, 0), ("#9C6B3F", 1, REWARDED, 1, 0),
    ("#5C6BC0", 1, MULTI, 2, 0), ("#C0CA33", 1, MULTI, 3, 0), ("#E91E63", 1, MULTI, 2, 0),
    ("#00ACC1", 2, NORMAL, 2, 0), ("#8D6E63", 2, NORMAL, 2, 0), ("#FFB300", 2, NORMAL, 2, 0),
    ("#43A047", 2, NORMAL, 2, 0), ("#D81B60", 2, NORMAL, 2, 0), ("#546E7A", 2, NORMAL, 2, 0),
    ("#FFD700", 3, NORMAL, 2, 3), ("#C0C0C0", 3, NORMAL, 2, 4), ("#B9F2FF", 3, NORMAL, 2, 5),
    ("#E5E4E2", 3, NORMAL, 2, 6),
]
PAGE_NAMES = ["经典款", "运动款", "稀有款", "珍藏款"]
PAGE_COLOURS = ["#2E3A59", "#21543F", "#5A2E59", "#59432E"]
PAGE_GRADIENTS = ["#3D4C73", "#2E7356", "#733D73", "#73573D"]
SKIN_PRICES = [200, 400, 600, 800, 1000, 1500, 2000]
# The coin button is reached from outside the shop (the home screen's sticker compares the
# coins with its price, bound in the game scene), so its id stays put when the shop changes.
COIN_BUTTON_ID = 100001


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


def png(colour, size=96):
    """A filled disc with a darker rim on a transparent square."""
    r, g, b = rgb(colour)
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= c - 6:
                row += bytes([r, g, b, 255])
            elif d <= c:
                row += bytes([r * 3 // 5, g * 3 // 5, b * 3 // 5, 255])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def dump(data):
    return json.dumps(data, ensure_ascii=False, indent=1) + "\n"


def item(i, skin):
    colour, page, kind, nb, ads = skin
    return {"type": "SubShopItem", "fields": {
        "id": f"ball_{i}", "itemName": f"Ball {i}", "description": "",
        "previewImage": {"asset": f"Shop/Sprites/ball_{i}"},
        "useLockedSprite": True, "lockedSprite": {"asset": "Shop/Sprites/locked"},
        "pageIndex": page, "type": kind, "nbRewarded": nb, "adsWatchedTimeNeeded": ads,
        "categoryName": "Main", "ballModelTemplate": {"asset": f"Prefabs/Shop/Skins/Ball_{i}"}}}


def model(i):
    # A shell a little larger than the ball, so the ball's own colour never shows through.
    return {"objects": [{"id": 1, "name": f"Skin_{i}", "transform": {"scale": [1.04, 1.04, 1.04]},
                         "components": [
                             {"type": "engine.MeshFilter", "id": 2, "fields": {"primitive": "Sphere"}},
                             {"type": "engine.MeshRenderer", "id": 3,
                              "fields": {"sharedMaterial": {"asset": f"Materials/Skins/Ball_{i}"}}}]}]}


def material(skin):
    return {"type": "engine.Material", "fields": {"shader": "lit", "color": skin[0]}}


class Tree:
    """Scene objects of one template, with ids handed out in order."""

    def __init__(self):
        self.objects, self.next, self.rects = [], 1, {}

    def id(self):
        self.next += 1
        return self.next - 1

    def add(self, name, parent=None, rect=None, components=(), active=True):
        oid = self.id()
        comps = []
        if rect is not None:
            self.rects[oid] = self.id()
            comps.append({"type": "engine.RectTransform", "id": self.rects[oid], "fields": rect})
        comps += list(components)
        o = {"id": oid, "name": name, "components": comps}
        if parent is not None:
            o["parent"] = parent
        if not active:
            o["active"] = False
        self.objects.append(o)
        return oid

    def comp(self, kind, fields=None, fixed_id=None):
        return {"type": kind, "id": fixed_id or self.id(), "fields": fields or {}}


def rect(amin, amax, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


FULL = rect((0, 0), (1, 1))


def label(t, name, parent, text, size, colour="#FFFFFF", r=FULL):
    return t.add(name, parent, r, [t.comp("engine.Text", {"text": text, "fontSize": size, "alignment": 4,
                                                          "color": colour, "raycastTarget": False,
                                                          "horizontalOverflow": 1})])


def button(t, name, parent, r, colour, target, method, argument=None):
    image = t.comp("engine.Image", {"color": colour, "raycastTarget": True})
    click = {"target": {"ref": target}, "method": method}
    if argument is not None:
        click["argument"] = argument
    btn = t.comp("engine.Button", {"targetGraphic": {"ref": image["id"]}, "onClick": [click]})
    oid = t.add(name, parent, r, [image, btn])
    return oid, btn["id"]


def shop():
    t = Tree()
    root = t.add("Shop", components=[{"type": "engine.Transform", "id": t.id()}])
    controller = t.comp("SubShopController")
    t.objects[0]["components"].append(controller)

    group = t.comp("engine.CanvasGroup", {"alpha": 1, "interactable": True, "blocksRaycasts": True})
    animator = t.comp("engine.Animator", {"controller": {"asset": "Prefabs/Shop/Animations/Shop"}})
    referencer = t.comp("Velkor.ZUL.Shop.ShopViewCanvasReferencer")
    canvas = t.add("ShopCanvas", root, FULL, [
        t.comp("engine.Canvas", {"renderMode": 0, "sortingOrder": 50}),
        t.comp("engine.CanvasScaler", {"uiScaleMode": 1, "referenceResolution": [1080, 1920],
                                       "matchWidthOrHeight": 0.5}), group, animator, referencer], active=False)
    background = t.comp("engine.Image", {"color": PAGE_COLOURS[0]})
    t.add("Background", canvas, FULL, [background])
    gradient = t.comp("engine.Image", {"color": PAGE_GRADIENTS[0], "raycastTarget": False})
    t.add("BackgroundGradient", canvas, rect((0, 0), (1, 0.25)), [gradient])
    header = t.add("Header", canvas, rect((0, 0.6), (1, 1)), [t.comp("engine.Image", {"color": "#3D4C73"})])
    money = t.comp("engine.Text", {"text": "0", "fontSize": 52, "alignment": 3, "color": "#FFD54A",
                                   "raycastTarget": False})
    t.add("Coins", header, rect((0, 1), (0, 1), (400, 100), (240, -90)), [money, t.comp("ShopViewMoneyDisplay", {
        "moneyText": {"ref": money["id"]}})])
    preview = t.comp("engine.Image", {"color": "#FFFFFF", "raycastTarget": False, "preserveAspect": True})
    t.add("SelectedPreview", header, rect((0.5, 0.5), (0.5, 0.5), (360, 360), (0, -20)), [preview])
    count = t.comp("engine.Text", {"text": "0/0", "fontSize": 48, "alignment": 4, "color": "#FFFFFF",
                                   "raycastTarget": False})
    t.add("NbItemsUnlocked", header, rect((0.5, 1), (0.5, 1), (400, 90), (0, -200)), [count])
    close_id, _ = button(t, "CloseButton", header, rect((1, 1), (1, 1), (120, 120), (-90, -90)), "#F0463C",
                         controller["id"], "CloseShop")
    label(t, "Label", close_id, "X", 56)
    t.objects[[o["id"] for o in t.objects].index(canvas)]["components"].append(t.comp("DynamicColorController", {
        "colorTransitionTime": 0.5, "background": {"ref": background["id"]},
        "backgroundGradient": {"ref": gradient["id"]}, "pageColors": PAGE_COLOURS,
        "pageColorsGradient": PAGE_GRADIENTS}))
    referencer["fields"] = {"animator": {"ref": animator["id"]}, "NbItemsUnlockedText": {"ref": count["id"]},
                            "SelectedItemPreviewImage": {"ref": preview["id"]}}

    # The buttons under the pages: coins on the coin page, an ad on the rewarded page.
    coin_roulette = t.comp("SubUnlockRandomItemButton", {"pageIndex": 0})
    price = t.comp("engine.Text", {"text": "200", "fontSize": 52, "alignment": 4, "color": "#FFFFFF",
                                   "raycastTarget": False})
    poor = t.comp("engine.Text", {"text": "Not enough coins", "fontSize": 40, "alignment": 4,
                                  "color": [1, 0.3, 0.3, 0], "raycastTarget": False})
    coins = t.comp("UnlockRandomItemCoins", {"skinPrices": SKIN_PRICES}, COIN_BUTTON_ID)
    coin_image = t.comp("engine.Image", {"color": "#F39C12", "raycastTarget": True})
    coin_button = t.comp("engine.Button", {"targetGraphic": {"ref": coin_image["id"]},
                                           "onClick": [{"target": {"ref": coins["id"]},
                                                        "method": "OnClickedUnlockItem"}]})
    coin_id = t.add("CoinButton", canvas, rect((0.5, 0), (0.5, 0), (520, 150), (-280, 120)),
                    [coin_image, coin_button, coin_roulette, coins])
    t.add("Price", coin_id, FULL, [price])
    t.add("NotEnough", coin_id, rect((0.5, 1), (0.5, 1), (600, 80), (0, 50)), [poor])
    coins["fields"].update({"unlockButtonText": {"ref": price["id"]}, "_notEnoughText": {"ref": poor["id"]}})

    ad_roulette = t.comp("Velkor.ZUL.Shop.UnlockRandomRewardedItemButton", {"pageIndex": 1})
    ad_image = t.comp("engine.Image", {"color": "#27AE60", "raycastTarget": True})
    ad_button = t.comp("engine.Button", {"targetGraphic": {"ref": ad_image["id"]},
                                         "onClick": [{"target": {"ref": ad_roulette["id"]}, "method": "Onclick"}]})
    ad_id = t.add("RewardedButton", canvas, rect((0.5, 0), (0.5, 0), (520, 150), (280, 120)),
                  [ad_image, ad_button, ad_roulette])
    label(t, "Label", ad_id, "FREE (AD)", 48)

    templates = t.add("Templates", root, FULL, active=False)
    view_title = t.comp("engine.Text", {"text": "", "fontSize": 60, "alignment": 4, "color": "#FFFFFF",
                                        "raycastTarget": False})
    paged = t.comp("engine.PagedRect", {"showPagination": True, "usePageDragging": True})
    view = t.comp("Velkor.ZUL.Shop.CategoryScrollViewManager", {"pagedRect": {"ref": paged["id"]},
                                                                "pageTitleText": {"ref": view_title["id"]}})
    view_id = t.add("CategoryView", templates, FULL, [paged, view])
    t.add("PageTitleText", view_id, rect((0.5, 1), (0.5, 1), (800, 100), (0, 40)),
          [view_title, t.comp("ShopPageTitleLocalize", {"_text": {"ref": view_title["id"]}})])

    cells = t.comp("engine.GridLayoutGroup", {"cellSize": [220, 220], "spacing": [30, 30], "childAlignment": 1,
                                              "constraint": 1, "constraintCount": 4,
                                              "padding": {"left": 40, "right": 40, "top": 80, "bottom": 200}})
    page = t.comp("Velkor.ZUL.Shop.ShopPageUIRefs")
    page_id = t.add("Page", templates, FULL, [page])
    holder = t.add("Cells", page_id, FULL, [cells])
    page["fields"] = {"cellsHolder": {"ref": t.rects[holder]}}

    cell = t.comp("SubShopItemUI")
    cell_bg = t.comp("engine.Image", {"color": "#4A5A85", "raycastTarget": True})
    cell_button = t.comp("engine.Button", {"targetGraphic": {"ref": cell_bg["id"]},
                                           "onClick": [{"target": {"ref": cell["id"]}, "method": "OnClick"}]})
    cell_id = t.add("Cell", templates, rect((0, 1), (0, 1), (220, 220)), [cell_bg, cell_button, cell])
    selected = t.add("Selected", cell_id, FULL, [t.comp("engine.Image", {"color": "#FFD54A", "raycastTarget": False})])
    highlight = t.add("RouletteHighlight", cell_id, FULL,
                      [t.comp("engine.Image", {"color": [1, 1, 1, 0.6], "raycastTarget": False})], active=False)
    picture = t.comp("engine.Image", {"color": "#FFFFFF", "raycastTarget": False, "preserveAspect": True})
    t.add("Picture", cell_id, rect((0.5, 0.5), (0.5, 0.5), (170, 170)), [picture])
    badge = t.add("NewBadge", cell_id, rect((1, 1), (1, 1), (60, 60), (-20, -20)),
                  [t.comp("engine.Image", {"color": "#F0463C", "raycastTarget": False})], active=False)
    rewarded = t.add("RewardedLock", cell_id, rect((0, 0), (0, 0), (70, 70), (40, 40)),
                     [t.comp("engine.Image", {"color": "#27AE60", "raycastTarget": False})], active=False)
    multi = t.add("MultiRewardedLock", cell_id, rect((0, 0), (0, 0), (70, 70), (40, 40)),
                  [t.comp("engine.Image", {"color": "#2980B9", "raycastTarget": False})], active=False)
    multi_text = t.comp("engine.Text", {"text": "", "fontSize": 40, "alignment": 4, "color": "#FFFFFF",
                                        "raycastTarget": False})
    t.add("Count", multi, FULL, [multi_text])
    ads_id, ads_button = button(t, "AdsUnlockButton", cell_id, rect((0.5, 0), (0.5, 0), (200, 60), (0, 30)),
                                "#27AE60", cell["id"], "OnAdsUnlockButtonClick", "fast_mfzs")
    ads_text = t.comp("engine.Text", {"text": "", "fontSize": 32, "alignment": 4, "color": "#FFFFFF",
                                      "raycastTarget": False})
    t.add("AdsTime", ads_id, FULL, [ads_text])
    cell["fields"] = {"previewImage": {"ref": picture["id"]}, "SelectedUIHolder": {"ref": selected},
                      "randomUnlockAnimationIndicator": {"ref": highlight}, "notificationUIImage": {"ref": badge},
                      "RewardedLockedUIHolder": {"ref": rewarded}, "MultiRewardedLockedUIHolder": {"ref": multi},
                      "multiRewardedCountText": {"ref": multi_text["id"]},
                      "adsUnlockButton": {"ref": ads_button}, "adsTimeText": {"ref": ads_text["id"]}}

    free_skin(t, root)

    controller["fields"] = {
        "shopViewCanvas": {"ref": referencer["id"]}, "shopItemUi": {"ref": cell["id"]}, "MultiPages": True,
        "items": [{"asset": f"Shop/Items/ball_{i}"} for i in range(len(SKINS))],
        "categories": [{"name": "Main", "saveKey": "main", "template": {"ref": view["id"]},
                        "pages": [{"name": n, "index": i, "template": {"ref": page["id"]}}
                                  for i, n in enumerate(PAGE_NAMES)]}]}
    return {"objects": t.objects}


def free_skin(t, root):
    """The free-skin pop-up: its own canvas over the win screen, listening while active."""
    popup = t.comp("UnlockSkinPopup")
    canvas = t.add("FreeSkinCanvas", root, FULL, [
        t.comp("engine.Canvas", {"renderMode": 0, "sortingOrder": 60}),
        t.comp("engine.CanvasScaler", {"uiScaleMode": 1, "referenceResolution": [1080, 1920],
                                       "matchWidthOrHeight": 0.5}), popup])
    panel = t.add("Panel", canvas, FULL, [t.comp("engine.Image", {"color": [0, 0, 0, 0.75], "raycastTarget": True})],
                  active=False)
    label(t, "Title", panel, "FREE SKIN!", 84, "#FFD54A", rect((0.5, 0.5), (0.5, 0.5), (900, 120), (0, 560)))
    t.add("Chest", panel, rect((0.5, 0.5), (0.5, 0.5), (480, 340), (0, 170)),
          [t.comp("engine.Image", {"color": "#8D5A2B", "raycastTarget": False})])
    t.add("ChestLid", panel, rect((0.5, 0.5), (0.5, 0.5), (520, 90), (0, 380)),
          [t.comp("engine.Image", {"color": "#C98A3E", "raycastTarget": False})])
    skin = t.comp("engine.Image", {"color": "#FFFFFF", "raycastTarget": False, "preserveAspect": True,
                                   "sprite": {"asset": "Shop/Sprites/locked"}})
    t.add("SkinImage", panel, rect((0.5, 0.5), (0.5, 0.5), (260, 260), (0, 170)), [skin])
    get_id, _ = button(t, "GetSkinButton", panel, rect((0.5, 0.5), (0.5, 0.5), (560, 150), (0, -160)), "#27AE60",
                       popup["id"], "OnClickedGetSkin")
    label(t, "Label", get_id, "OPEN (AD)", 54)
    no_id, _ = button(t, "NoThanksButton", panel, rect((0.5, 0.5), (0.5, 0.5), (420, 110), (0, -330)), "#7F8C8D",
                      popup["id"], "OnClickedNoThanks")
    label(t, "Label", no_id, "No thanks", 44)
    go_id, _ = button(t, "ContinueButton", panel, rect((0.5, 0.5), (0.5, 0.5), (560, 150), (0, -480)), "#2E86DE",
                      popup["id"], "OnTapToContinue")
    label(t, "Label", go_id, "CONTINUE", 54)
    popup["fields"] = {"skinImage": {"ref": skin["id"]}, "panel": {"ref": panel}}


FADE = 0.25


def fade_clip(start, end, event=None):
    clip = {"type": "engine.AnimationClip", "fields": {"length": FADE, "tracks": [{
        "path": "", "property": "alpha", "component": "engine.CanvasGroup",
        "curve": {"keys": [{"time": 0, "value": start}, {"time": FADE, "value": end}]}}]}}
    if event:
        clip["fields"]["events"] = [{"time": FADE, "function": event}]
    return clip


def shop_animator():
    """The shop screen fades in each time it is shown; "Close" fades it out, and the end of
    the fade hides the screen (its CloseShop)."""
    clips = "Prefabs/Shop/Animations/"
    return {"type": "engine.AnimatorController", "fields": {
        "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Close", "type": "Trigger"}],
        "layers": [{"name": "Screen", "defaultState": "Opening", "states": [
            {"name": "Opening", "clip": {"asset": clips + "ShopOpen"},
             "transitions": [{"to": "Closing", "conditions": [{"mode": "If", "parameter": "Close"}]}]},
            {"name": "Closing", "clip": {"asset": clips + "ShopClose"},
             "transitions": [{"to": "Opening", "conditions": [{"mode": "If", "parameter": "Open"}]}]}]}]}}


def outputs():
    files = {"Shop/Sprites/locked.png": png("#5A5A5A"),
             "Prefabs/Shop/Animations/ShopOpen.json": dump(fade_clip(0, 1)),
             "Prefabs/Shop/Animations/ShopClose.json": dump(fade_clip(1, 0, "CloseShop")),
             "Prefabs/Shop/Animations/Shop.json": dump(shop_animator())}
    for i, skin in enumerate(SKINS):
        files[f"Shop/Items/ball_{i}.json"] = dump(item(i, skin))
        files[f"Shop/Sprites/ball_{i}.png"] = png(skin[0])
        files[f"Prefabs/Shop/Skins/Ball_{i}.json"] = dump(model(i))
        files[f"Materials/Skins/Ball_{i}.json"] = dump(material(skin))
    files["Prefabs/Shop/Shop.json"] = dump(shop())
    return files


def main():
    check = "--check" in sys.argv
    stale = []
    for path, content in outputs().items():
        data = content if isinstance(content, bytes) else content.encode("utf-8")
        full = os.path.join(ROOT, path)
        if check:
            if not os.path.exists(full) or open(full, "rb").read() != data:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    if stale:
        print("out of date:", *stale, sep="\n  ")
        sys.exit(1)


if __name__ == "__main__":
    main()
