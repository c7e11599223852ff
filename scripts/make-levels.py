#!/usr/bin/env python3
"""Writes the level templates under assets/Prefabs/Levels/ from the short course
descriptions at the bottom of this file.

Run from anywhere:  python3 scripts/make-levels.py [--check]
--check writes nothing and fails when a committed template differs from what the
descriptions give (so a hand edit of a template is caught).

A course is described in its own frame: x to the right, z away from the camera, y up.
The whole course sits under a "Course" object that may be turned about y (`yaw`), so a
level can be played along any direction while its description stays simple.

Description of one course (all lengths in world units, positions (x, z) on the floor):

  course(name, pads=[...], start=(x, z), holes=[...], pieces=[...], yaw=0, camera=None,
         snap=16)

pads, the playing surface:
  pad(x, z, w, d, y=0, rim="NSEW", mat="Fairway")
      a floor slab whose top is at height y, centred on (x, z), w wide (x) and d deep (z);
      rim lists the edges that get a low wall: N = far (+z), S = near, E = right, W = left.
  ramp(x, z0, w, length, rise, y=0, rim="EW")
      a slope along +z from z0, climbing `rise` (negative: falling) over `length`,
      starting at height y.
  Rims stop where another pad or ramp carries the course on; rims and walls bounce.
holes:
  hole(x, z, difficulty="Easy")
      a cup cut in the pad under it, with its flags, reward card, victory trigger and
      snapping zone; the first hole is the level's main hole.
pieces:
  wall(x, z, w, d, h=0.5, y=0, mat="Wall", yaw=0)
      a block standing on height y (obstacles, bank walls).
  star(x, z, y=0.45, mover=None)          a collectible star; mover = [(x, z), ...] loop.
  booster(x, z, heading, force=9, w=1.4, d=1.4)
      a pad that sends the ball along `heading` (degrees from +z toward +x).
  portal((x, z), (x, z), heading=None)
      enter at the first point, leave at the second; with a heading the ball leaves
      along it at its entry speed.
  pipe(x, z0, z1, y=0, w=1.3)             a roofed channel; inside it the ball is on layer 8.
  layer_zone(x, z, w, d, enter, exit, y=0) a bare layer-changing zone.
  camera_zone(x, z, w, d, eye=(x, y, z), look=(x, y, z))
      a zone that moves the view to another pose when the ball rolls in.
  tiles(x, z, cols, rows, size=1.0, y=0)  falling tiles (a grid centred on (x, z)).
  pins(x, z, rows=3, spacing=0.5)         bowling pins in a triangle pointing at -z.
  spinner(x, z, y=0)                      a decorative windmill turning on its own.
  tree(x, z)                              scenery beside the course.
  bunker(x, z, r=1)                       a sand patch drawn on the pad (no effect on play).

camera=(eye, look) overrides the start view, given in course coordinates; by default it
is placed behind the start, high enough to see the whole course on a portrait screen.
Every course also gets a lose volume under it and the level-number display past its far
end.
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LEVELS = os.path.join(ROOT, "assets", "Prefabs", "Levels")
MATERIALS = "Materials/Levels/"
HOLE_ANIMATOR = "Prefabs/Levels/Bonus/Anim/Hole"
FRAMING_PITCH = 55
# The screens' level-number display, nested in every level; 5 is its display component.
COUNTER_TEMPLATE = "Prefabs/Screens/WorldLevelCounter"
COUNTER_DISPLAY_ID = 5
# Walls bounce the ball back, as mini-golf cushions do, so bank shots exist.
CUSHION = MATERIALS + "Cushion"

PAD_THICKNESS = 0.5
WALL_HEIGHT = 0.5
WALL_THICKNESS = 0.3
HOLE_OPENING = 0.85
LIP = HOLE_OPENING * math.sqrt(2) + 0.04
CUP_DEPTH = 0.55
BALL_LIFT = 0.5  # the ball start's height above the floor
PIPE_LAYER = 8
SURFACE_LAYER = 0
COINS = {"Easy": 10, "Medium": 25, "Hard": 50}
FLAG_MATERIALS = {"Easy": "FlagEasy", "Medium": "FlagMedium", "Hard": "FlagHard"}
DIFFICULTY = {"Easy": 0, "Medium": 1, "Hard": 2}


# ---- description vocabulary ----------------------------------------------------------

def course(name, pads, start, holes, pieces=(), yaw=0, camera=None, snap=16):
    return {"name": name, "pads": list(pads), "start": start, "holes": list(holes),
            "pieces": list(pieces), "yaw": yaw, "camera": camera, "snap": snap}


def pad(x, z, w, d, y=0.0, rim="NSEW", mat="Fairway"):
    return {"kind": "pad", "x": x, "z": z, "w": w, "d": d, "y": y, "rim": rim, "mat": mat}


def ramp(x, z0, w, length, rise, y=0.0, rim="EW"):
    return {"kind": "ramp", "x": x, "z0": z0, "w": w, "length": length, "rise": rise, "y": y, "rim": rim}


def wall(x, z, w, d, h=WALL_HEIGHT, y=0.0, mat="Wall", yaw=0):
    return {"kind": "wall", "x": x, "z": z, "w": w, "d": d, "h": h, "y": y, "mat": mat, "yaw": yaw}


def hole(x, z, difficulty="Easy"):
    return {"x": x, "z": z, "difficulty": difficulty}


def star(x, z, y=0.45, mover=None):
    return {"kind": "star", "x": x, "z": z, "y": y, "mover": mover}


def booster(x, z, heading, force=9.0, w=1.4, d=1.4):
    return {"kind": "booster", "x": x, "z": z, "heading": heading, "force": force, "w": w, "d": d}


def portal(a, b, heading=None):
    return {"kind": "portal", "a": a, "b": b, "heading": heading}


def pipe(x, z0, z1, y=0.0, w=1.3):
    return {"kind": "pipe", "x": x, "z0": z0, "z1": z1, "y": y, "w": w}


def layer_zone(x, z, w, d, enter, exit, y=0.0):
    return {"kind": "layer", "x": x, "z": z, "w": w, "d": d, "enter": enter, "exit": exit, "y": y}


def camera_zone(x, z, w, d, eye, look):
    return {"kind": "camzone", "x": x, "z": z, "w": w, "d": d, "eye": eye, "look": look}


def tiles(x, z, cols, rows, size=1.0, y=0.0):
    return {"kind": "tiles", "x": x, "z": z, "cols": cols, "rows": rows, "size": size, "y": y}


def pins(x, z, rows=3, spacing=0.5):
    return {"kind": "pins", "x": x, "z": z, "rows": rows, "spacing": spacing}


def spinner(x, z, y=0.0):
    return {"kind": "spinner", "x": x, "z": z, "y": y}


def tree(x, z):
    return {"kind": "tree", "x": x, "z": z}


def bunker(x, z, r=1.0):
    return {"kind": "bunker", "x": x, "z": z, "r": r}


# ---- template writer ---------------------------------------------------------------

def r4(v):
    return round(v, 4) + 0.0


def vec(*v):
    return [r4(c) for c in v]


def mat(name):
    return {"asset": MATERIALS + name}


def look_euler(eye, look):
    dx, dy, dz = (look[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return vec(pitch, yaw, 0)


class Template:
    """One template file: objects in parent-first order with ids unique in the file."""

    def __init__(self):
        self.objects = []
        self.next_id = 1

    def new_id(self):
        i = self.next_id
        self.next_id += 1
        return i

    def obj(self, name, parent=None, pos=None, rot=None, scale=None, tag=None, layer=None, active=None):
        o = {"id": self.new_id(), "name": name}
        if parent is not None:
            o["parent"] = parent["id"]
        if tag:
            o["tag"] = tag
        if layer is not None:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        t = {}
        if pos is not None:
            t["position"] = vec(*pos)
        if rot is not None:
            t["rotation"] = vec(*rot)
        if scale is not None:
            t["scale"] = vec(*scale)
        if t:
            o["transform"] = t
        o["components"] = []
        self.objects.append(o)
        return o

    def comp(self, o, type_name, **fields):
        c = {"type": type_name, "id": self.new_id()}
        if fields:
            c["fields"] = fields
        o["components"].append(c)
        return c

    def transform(self, o):
        """The object's transform as a component others can refer to."""
        for c in o["components"]:
            if c["type"] == "engine.Transform":
                return c
        c = {"type": "engine.Transform", "id": self.new_id()}
        o["components"].insert(0, c)
        return c

    def shape(self, o, primitive, material):
        self.comp(o, "engine.MeshFilter", primitive=primitive)
        self.comp(o, "engine.MeshRenderer", sharedMaterial=mat(material))

    def block(self, name, parent, center, size, material, collider=True, rot=None, primitive="Cube", cushion=False):
        o = self.obj(name, parent, pos=center, rot=rot, scale=size)
        self.shape(o, primitive, material)
        if cushion:
            self.comp(o, "engine.BoxCollider", sharedMaterial={"asset": CUSHION})
        elif collider:
            self.comp(o, "engine.BoxCollider")
        return o

    def trigger_box(self, name, parent, center, size, tag=None, rot=None):
        o = self.obj(name, parent, pos=center, rot=rot, tag=tag)
        self.comp(o, "engine.BoxCollider", isTrigger=True, size=vec(*size))
        return o

    def document(self):
        return {"objects": self.objects}


def ref(c):
    return {"ref": c["id"]}


class CourseBuilder:
    def __init__(self, desc):
        self.d = desc
        self.t = Template()
        self.bounds = [math.inf, -math.inf, math.inf, -math.inf]  # x0 x1 z0 z1

    def grow(self, x0, x1, z0, z1):
        b = self.bounds
        b[0], b[1], b[2], b[3] = min(b[0], x0), max(b[1], x1), min(b[2], z0), max(b[3], z1)

    # The floor height under (x, z): the highest pad or ramp covering it.
    def floor_at(self, x, z):
        best = None
        for p in self.d["pads"]:
            if abs(x - p["x"]) > p["w"] / 2 + 1e-6:
                continue
            if p["kind"] == "pad" and abs(z - p["z"]) <= p["d"] / 2 + 1e-6:
                y = p["y"]
            elif p["kind"] == "ramp" and p["z0"] - 1e-6 <= z <= p["z0"] + p["length"] + 1e-6:
                y = p["y"] + p["rise"] * (z - p["z0"]) / p["length"]
            else:
                continue
            best = y if best is None else max(best, y)
        if best is None:
            raise SystemExit(f"{self.d['name']}: ({x}, {z}) is on no pad")
        return best

    def build(self):
        t = self.t
        root = t.obj(self.d["name"], pos=(0, 0, 0))
        t.transform(root)
        controller = t.comp(root, "LevelController")
        course_obj = t.obj("Course", root, rot=(0, self.d["yaw"], 0))
        self.root, self.course = root, course_obj

        holes_by_pad = {}
        for h in self.d["holes"]:
            owner = self.pad_of(h)
            holes_by_pad.setdefault(id(owner), []).append(h)
        floor = t.obj("Floor", course_obj)
        for i, p in enumerate(self.d["pads"]):
            if p["kind"] == "pad":
                self.pad(floor, i, p, holes_by_pad.get(id(p), []))
            else:
                self.ramp(floor, i, p)

        hole_roots = [self.hole(i, h) for i, h in enumerate(self.d["holes"])]
        pieces = t.obj("Pieces", course_obj)
        for i, piece in enumerate(self.d["pieces"]):
            getattr(self, "piece_" + piece["kind"])(pieces, i, piece)

        sx, sz = self.d["start"]
        start = t.obj("BallStart", course_obj, pos=(sx, self.floor_at(sx, sz) + BALL_LIFT, sz))
        counter = self.level_counter(course_obj)
        camera = self.start_camera(course_obj)
        self.lose_volume(course_obj)

        fields = {"hole": ref(t.transform(hole_roots[0])), "ballStart": ref(t.transform(start)),
                  "worldLevelCounter": {"ref": [counter["id"], COUNTER_DISPLAY_ID]},
                  "cameraStart": ref(camera), "holeSnappingStrength": self.d["snap"]}
        controller["fields"] = fields
        return t.document()

    def pad_of(self, h):
        candidates = [p for p in self.d["pads"] if p["kind"] == "pad"
                      and abs(h["x"] - p["x"]) < p["w"] / 2 - HOLE_OPENING / 2
                      and abs(h["z"] - p["z"]) < p["d"] / 2 - HOLE_OPENING / 2]
        if not candidates:
            raise SystemExit(f"{self.d['name']}: hole at ({h['x']}, {h['z']}) lies inside no pad")
        return max(candidates, key=lambda p: p["y"])

    @staticmethod
    def cut(x0, x1, z0, z1, holes):
        """The slab as few boxes as possible around the openings of its holes: columns
        between the openings' x edges, each a run of z strips, equal neighbours merged."""
        s = HOLE_OPENING / 2
        xs = sorted({x0, x1} | {c for h in holes for c in (h["x"] - s, h["x"] + s)})
        columns = []
        for a0, a1 in zip(xs, xs[1:]):
            mid = (a0 + a1) / 2
            gaps = sorted((h["z"] - s, h["z"] + s) for h in holes if abs(mid - h["x"]) < s)
            strips, z = [], z0
            for g0, g1 in gaps:
                if g0 - z > 1e-3:
                    strips.append((z, g0))
                z = max(z, g1)
            if z1 - z > 1e-3:
                strips.append((z, z1))
            if columns and columns[-1][2] == strips:
                columns[-1][1] = a1
            else:
                columns.append([a0, a1, strips])
        return [(a0, a1, b0, b1) for a0, a1, strips in columns for b0, b1 in strips]

    # A pad is one slab, or a few around the openings of the holes it holds.
    def pad(self, parent, i, p, holes):
        t = self.t
        x0, x1 = p["x"] - p["w"] / 2, p["x"] + p["w"] / 2
        z0, z1 = p["z"] - p["d"] / 2, p["z"] + p["d"] / 2
        self.grow(x0, x1, z0, z1)
        y = p["y"] - PAD_THICKNESS / 2
        for n, (a0, a1, b0, b1) in enumerate(self.cut(x0, x1, z0, z1, holes)):
            t.block(f"Pad{i}" if n == 0 else f"Pad{i}_{n}", parent, ((a0 + a1) / 2, y, (b0 + b1) / 2),
                    (a1 - a0, PAD_THICKNESS, b1 - b0), p["mat"])
        # A darker border under the slab reads as the rough around the fairway.
        # It is cut round the holes too: a border running under a cup would show through it.
        g = 0.45
        for n, (a0, a1, b0, b1) in enumerate(self.cut(x0 - g, x1 + g, z0 - g, z1 + g, holes)):
            t.block(f"Rough{i}" if n == 0 else f"Rough{i}_{n}", parent,
                    ((a0 + a1) / 2, y - 0.06, (b0 + b1) / 2), (a1 - a0, PAD_THICKNESS, b1 - b0), "Rough",
                    collider=False)
        self.rim(parent, i, p["x"], p["z"], p["w"], p["d"], p["y"], p["rim"])

    def rim(self, parent, i, x, z, w, d, y, edges):
        k = WALL_THICKNESS
        for e in edges:
            # An edge runs along `axis` from a0 to a1 at `at`; walls stop where the course
            # carries on into a neighbouring pad or ramp.
            along_x = e in "NS"
            at = (z + d / 2 + k / 2 if e == "N" else z - d / 2 - k / 2) if along_x else \
                 (x + w / 2 + k / 2 if e == "E" else x - w / 2 - k / 2)
            a0, a1 = (x - w / 2 - k, x + w / 2 + k) if along_x else (z - d / 2, z + d / 2)
            edge = {"N": z + d / 2, "S": z - d / 2, "E": x + w / 2, "W": x - w / 2}[e]
            for n, (b0, b1) in enumerate(self.open_span(a0, a1, self.joins(e, edge, along_x))):
                cx, cz = ((b0 + b1) / 2, at) if along_x else (at, (b0 + b1) / 2)
                sw, sd = (b1 - b0, k) if along_x else (k, b1 - b0)
                self.t.block(f"Rim{i}{e}" + (f"_{n}" if n else ""), parent, (cx, y + WALL_HEIGHT / 2 - 0.05, cz),
                             (sw, WALL_HEIGHT + 0.1, sd), "Wall", cushion=True)

    def joins(self, e, edge, along_x):
        """Spans of an edge where another pad or ramp meets it."""
        opposite = {"N": "S", "S": "N", "E": "W", "W": "E"}[e]
        spans = []
        for q in self.d["pads"]:
            if q["kind"] == "pad":
                x0, x1, z0, z1 = q["x"] - q["w"] / 2, q["x"] + q["w"] / 2, q["z"] - q["d"] / 2, q["z"] + q["d"] / 2
            else:
                x0, x1, z0, z1 = q["x"] - q["w"] / 2, q["x"] + q["w"] / 2, q["z0"], q["z0"] + q["length"]
            their = {"N": z1, "S": z0, "E": x1, "W": x0}[opposite]
            if abs(their - edge) < 1e-3:
                spans.append((x0, x1) if along_x else (z0, z1))
        return spans

    @staticmethod
    def open_span(a0, a1, cuts):
        out, at = [], a0
        for c0, c1 in sorted(cuts):
            if c0 - at > 1e-3:
                out.append((at, min(c0, a1)))
            at = max(at, c1)
        if a1 - at > 1e-3:
            out.append((at, a1))
        return [(b0, b1) for b0, b1 in out if b1 - b0 > 1e-3]

    def ramp(self, parent, i, r):
        t = self.t
        angle = math.atan2(r["rise"], r["length"])
        slope = math.hypot(r["rise"], r["length"])
        top_mid = (r["x"], r["y"] + r["rise"] / 2, r["z0"] + r["length"] / 2)
        normal = (0, math.cos(angle), -math.sin(angle))
        c = tuple(top_mid[j] - normal[j] * PAD_THICKNESS / 2 for j in range(3))
        rot = (-math.degrees(angle), 0, 0)
        t.block(f"Ramp{i}", parent, c, (r["w"], PAD_THICKNESS, slope), "Ramp", rot=rot)
        self.grow(r["x"] - r["w"] / 2, r["x"] + r["w"] / 2, r["z0"], r["z0"] + r["length"])
        k = WALL_THICKNESS
        for e in r["rim"]:
            sx = r["x"] + (1 if e == "E" else -1) * (r["w"] / 2 + k / 2)
            centre = (sx, top_mid[1] + WALL_HEIGHT / 2 - 0.05 - normal[1] * 0.0, top_mid[2])
            t.block(f"Ramp{i}Rim{e}", parent, centre, (k, WALL_HEIGHT + 0.1, slope), "Wall", rot=rot, cushion=True)

    def hole(self, i, h):
        t = self.t
        y = self.floor_at(h["x"], h["z"])
        s = HOLE_OPENING
        root = t.obj("Hole" if i == 0 else f"Hole{i}", self.course, pos=(h["x"], y, h["z"]))
        t.transform(root)
        t.comp(root, "engine.Animator", controller={"asset": HOLE_ANIMATOR})
        hc = t.comp(root, "HoleController")

        cup = t.obj("Cup", root)
        t.block("Bottom", cup, (0, -CUP_DEPTH - 0.1, 0), (s, 0.2, s), "Cup")
        for n, (cx, cz, w, d) in {"N": (0, s / 2 - 0.01, s, 0.02), "S": (0, -s / 2 + 0.01, s, 0.02),
                                  "E": (s / 2 - 0.01, 0, 0.02, s), "W": (-s / 2 + 0.01, 0, 0.02, s)}.items():
            t.block("Side" + n, cup, (cx, -CUP_DEPTH / 2, cz), (w, CUP_DEPTH, d), "Cup", collider=False)
        # The opening is square (the pad is cut in boxes); a round lip wide enough to cover its
        # corners is what the player sees, so no square edge shows round the cup.
        t.block("Lip", cup, (0, 0.004, 0), (LIP, 0.008, LIP), "Cup", collider=False, primitive="Cylinder")
        t.trigger_box("Victory", root, (0, -0.25, 0), (s * 0.6, 0.6, s * 0.6), tag="HoleVictory")
        snap = t.obj("Snap", root, pos=(0, 0.2, 0))
        t.comp(snap, "engine.SphereCollider", isTrigger=True, radius=1.1)
        t.comp(snap, "HoleSnappingController")
        # Taking a special level's hole closes it with a lid, so the ball rolls over it; its
        # plate hides the lip, so a closed hole reads as lawn.
        lid = t.obj("Lid", root, active=False)
        t.block("Cover", lid, (0, -0.1, 0), (s, 0.2, s), "Fairway")
        t.block("Plate", lid, (0, 0.008, 0), (LIP + 0.02, 0.008, LIP + 0.02), "Fairway", collider=False,
                primitive="Cylinder")

        flags = t.obj("Flags", root)
        regular = self.flag(flags, "RegularFlag", "Flag")
        special = t.obj("SpecialFlags", flags)
        datas = []
        for difficulty, material in FLAG_MATERIALS.items():
            f = self.flag(special, difficulty + "Flag", material)
            datas.append({"difficultyType": DIFFICULTY[difficulty], "coinAmount": COINS[difficulty],
                          "flagModel": ref(f)})
        reward, coins, amount, skin, picture = self.reward_display(root)
        hc["fields"] = {"specialRewardParent": ref(reward), "specialFlagsParent": ref(special),
                        "regularFlag": ref(regular), "difficultyType": DIFFICULTY[h["difficulty"]],
                        "difficultyToDatas": datas, "coinRewardParent": ref(coins),
                        "coinAmountText": ref(amount), "skinRewardParent": ref(skin),
                        "skinRewardImage": ref(picture)}
        return root

    def flag(self, parent, name, material):
        t = self.t
        f = t.obj(name, parent)
        t.block("Stick", f, (0, 0.9, 0), (0.06, 0.9, 0.06), "Stick", collider=False, primitive="Cylinder")
        t.block("Cloth", f, (0.28, 1.55, 0), (0.5, 0.32, 0.03), material, collider=False)
        return f

    def reward_display(self, root):
        """A world-space card above the hole: the coins it pays, or the skin it unlocks."""
        t = self.t
        reward = t.obj("Reward", root, pos=(0, 2.3, 0))
        canvas = t.obj("Card", reward, scale=(0.01, 0.01, 0.01))
        t.comp(canvas, "engine.RectTransform", sizeDelta=[160, 80])
        t.comp(canvas, "engine.Canvas", renderMode=2)
        coins = t.obj("Coins", canvas)
        t.comp(coins, "engine.RectTransform", sizeDelta=[160, 80])
        amount = t.obj("Amount", coins)
        t.comp(amount, "engine.RectTransform", sizeDelta=[160, 80])
        text = t.comp(amount, "engine.Text", text="0", fontSize=56, alignment=4, color="#FFD54A",
                      raycastTarget=False)
        skin = t.obj("Skin", canvas, active=False)
        t.comp(skin, "engine.RectTransform", sizeDelta=[80, 80])
        picture = t.obj("Picture", skin)
        t.comp(picture, "engine.RectTransform", sizeDelta=[80, 80])
        image = t.comp(picture, "engine.Image", raycastTarget=False)
        return reward, coins, text, skin, image

    # ---- pieces ----

    def piece_star(self, parent, i, p):
        t = self.t
        y = self.floor_at(p["x"], p["z"]) + p["y"]
        s = t.obj(f"Star{i}", parent, pos=(p["x"], y, p["z"]), tag="Collectible")
        t.comp(s, "engine.SphereCollider", isTrigger=True, radius=0.55)
        t.comp(s, "Collectible")
        visual = t.obj("Visual", s, rot=(90, 0, 0))
        t.comp(visual, "Rotator", anglePerSecond=120)
        for k in range(2):
            t.block(f"Point{k}", visual, (0, 0, 0), (0.5, 0.06, 0.5), "Star", collider=False,
                    rot=(0, 45 * k, 0))
        if p["mover"]:
            points = t.obj(f"Star{i}Path", parent)
            targets = []
            for j, (mx, mz) in enumerate(p["mover"]):
                m = t.obj(f"Point{j}", points, pos=(mx, self.floor_at(mx, mz) + p["y"], mz))
                targets.append(ref(m))
            t.comp(s, "CollectibleMover", targets=targets, speed=1.2, distanceToSwitchTarget=0.05)

    def piece_booster(self, parent, i, p):
        t = self.t
        y = self.floor_at(p["x"], p["z"])
        b = t.obj(f"Booster{i}", parent, pos=(p["x"], y, p["z"]), rot=(0, p["heading"], 0))
        t.comp(b, "engine.BoxCollider", isTrigger=True, size=vec(p["w"], 0.8, p["d"]), center=vec(0, 0.4, 0))
        t.comp(b, "SpeedBooster", force=p["force"])
        t.block("Plate", b, (0, 0.01, 0), (p["w"], 0.02, p["d"]), "Booster", collider=False)
        for k, dz in enumerate((-0.3, 0.25)):
            for side in (-1, 1):
                t.block(f"Chevron{k}{'LR'[side > 0]}", b, (side * 0.22, 0.025, dz),
                        (0.5, 0.02, 0.12), "BoosterArrow", collider=False, rot=(0, side * 40, 0))

    def piece_portal(self, parent, i, p):
        t = self.t
        (ax, az), (bx, bz) = p["a"], p["b"]
        ya, yb = self.floor_at(ax, az), self.floor_at(bx, bz)
        exit_obj = t.obj(f"Portal{i}Out", parent, pos=(bx, yb + 0.3, bz))
        t.block("Ring", exit_obj, (0, -0.29, 0), (1.2, 0.01, 1.2), "PortalOut", collider=False,
                primitive="Cylinder")
        entry = t.obj(f"Portal{i}", parent, pos=(ax, ya, az))
        t.comp(entry, "engine.BoxCollider", isTrigger=True, size=[0.9, 0.8, 0.9], center=[0, 0.4, 0])
        # The portal wants an object with a trail to switch off until a ball passes.
        stand_in = t.obj("TrailStandIn", entry)
        t.comp(stand_in, "engine.TrailRenderer", emitting=False)
        heading = p["heading"]
        direction = [0, 0, 1] if heading is None else vec(math.sin(math.radians(heading)), 0,
                                                            math.cos(math.radians(heading)))
        if heading is not None:
            direction = self.world_direction(direction)
        t.comp(entry, "PortalsController", ball=ref(stand_in), portalOut=ref(exit_obj),
               outDirection=direction, oriented=heading is not None)
        t.block("Ring", entry, (0, 0.01, 0), (1.2, 0.01, 1.2), "Portal", collider=False, primitive="Cylinder")
        t.block("Glow", entry, (0, 0.4, 0), (0.9, 0.8, 0.9), "PortalGlow", collider=False, primitive="Cylinder")

    def world_direction(self, v):
        # outDirection is a world vector; the course may be turned.
        a = math.radians(self.d["yaw"])
        x, z = v[0], v[2]
        return vec(x * math.cos(a) + z * math.sin(a), 0, -x * math.sin(a) + z * math.cos(a))

    def piece_pipe(self, parent, i, p):
        t = self.t
        y = p["y"]
        length = p["z1"] - p["z0"]
        zc = (p["z0"] + p["z1"]) / 2
        tube = t.obj(f"Pipe{i}", parent, pos=(p["x"], y, zc))
        k = 0.15
        for side in (-1, 1):
            t.block("Side" + "LR"[side > 0], tube, (side * (p["w"] / 2 + k / 2), 0.4, 0), (k, 0.8, length), "Pipe",
                    cushion=True)
        t.block("Roof", tube, (0, 0.8 + k / 2, 0), (p["w"] + 2 * k, k, length), "Pipe")
        zone = t.trigger_box("Inside", tube, (0, 0.4, 0), (p["w"], 0.8, length))
        t.comp(zone, "ChangeBallLayer", layerOnEnter=PIPE_LAYER, layerOnExit=SURFACE_LAYER)

    def piece_layer(self, parent, i, p):
        zone = self.t.trigger_box(f"LayerZone{i}", parent, (p["x"], p["y"] + 0.4, p["z"]), (p["w"], 0.8, p["d"]))
        self.t.comp(zone, "ChangeBallLayer", layerOnEnter=p["enter"], layerOnExit=p["exit"])

    def piece_camzone(self, parent, i, p):
        t = self.t
        y = self.floor_at(p["x"], p["z"])
        zone = t.trigger_box(f"CameraZone{i}", parent, (p["x"], y + 0.5, p["z"]), (p["w"], 1.0, p["d"]))
        cam = t.obj("View", zone)
        # The pose is given in course coordinates; the zone's own offset is taken out.
        eye = (p["eye"][0] - p["x"], p["eye"][1] - y - 0.5, p["eye"][2] - p["z"])
        cam["transform"] = {"position": vec(*eye), "rotation": look_euler(p["eye"], p["look"])}
        c = t.comp(cam, "engine.Camera", fieldOfView=60)
        t.comp(zone, "TriggerToCamera", cam=ref(c), transitionTime=0.6)

    def piece_tiles(self, parent, i, p):
        t = self.t
        group = t.obj(f"Tiles{i}", parent)
        s = p["size"]
        for r in range(p["rows"]):
            for c in range(p["cols"]):
                cx = p["x"] + (c - (p["cols"] - 1) / 2) * s
                cz = p["z"] + (r - (p["rows"] - 1) / 2) * s
                tile = t.block(f"Tile{r}_{c}", group, (cx, p["y"] - 0.15, cz), (s * 0.97, 0.3, s * 0.97),
                               "Tile" if (r + c) % 2 == 0 else "TileDark")
                t.comp(tile, "engine.Rigidbody", isKinematic=True, mass=2)
                t.comp(tile, "HexagoneFall")
        self.grow(p["x"] - p["cols"] * s / 2, p["x"] + p["cols"] * s / 2,
                  p["z"] - p["rows"] * s / 2, p["z"] + p["rows"] * s / 2)

    def piece_pins(self, parent, i, p):
        t = self.t
        group = t.obj(f"Pins{i}", parent)
        y = self.floor_at(p["x"], p["z"])
        n = 0
        for row in range(p["rows"]):
            for k in range(row + 1):
                px = p["x"] + (k - row / 2) * p["spacing"]
                pz = p["z"] + row * p["spacing"] * 0.87
                pin = t.obj(f"Pin{n}", group, pos=(px, y + 0.35, pz))
                t.comp(pin, "engine.BoxCollider", size=[0.22, 0.7, 0.22])
                body = t.comp(pin, "engine.Rigidbody", mass=0.4)
                t.comp(pin, "ExplodeBowling", forceBoom=3, rb=ref(body))
                t.block("Body", pin, (0, 0, 0), (0.22, 0.35, 0.22), "Pin", collider=False, primitive="Capsule")
                t.block("Band", pin, (0, 0.18, 0), (0.235, 0.04, 0.235), "PinBand", collider=False,
                        primitive="Cylinder")
                n += 1

    def piece_wall(self, parent, i, p):
        self.t.block(f"Wall{i}", parent, (p["x"], p["y"] + p["h"] / 2, p["z"]), (p["w"], p["h"], p["d"]),
                     p["mat"], rot=(0, p["yaw"], 0), cushion=True)

    def piece_spinner(self, parent, i, p):
        t = self.t
        y = p["y"]
        base = t.obj(f"Windmill{i}", parent, pos=(p["x"], y, p["z"]))
        t.block("Tower", base, (0, 1.0, 0), (0.7, 2.0, 0.7), "Wall")
        t.block("Roof", base, (0, 2.25, 0), (0.9, 0.5, 0.9), "Flag", collider=False)
        blades = t.obj("Blades", base, pos=(0, 1.6, -0.45), rot=(-90, 0, 0))
        t.comp(blades, "Rotator", anglePerSecond=90)
        for k in range(2):
            t.block(f"Blade{k}", blades, (0, 0, 0), (0.16, 0.04, 2.2), "Stick", collider=False, rot=(0, 90 * k, 0))

    def piece_tree(self, parent, i, p):
        t = self.t
        tr = t.obj(f"Tree{i}", parent, pos=(p["x"], -0.3, p["z"]))
        t.block("Trunk", tr, (0, 0.5, 0), (0.25, 0.6, 0.25), "Trunk", collider=False, primitive="Cylinder")
        t.block("Crown", tr, (0, 1.5, 0), (1.3, 1.3, 1.3), "Leaves", collider=False, primitive="Sphere")

    def piece_bunker(self, parent, i, p):
        y = self.floor_at(p["x"], p["z"])
        self.t.block(f"Bunker{i}", parent, (p["x"], y + 0.003, p["z"]), (2 * p["r"], 0.006, 1.4 * p["r"]), "Sand",
                     collider=False, primitive="Cylinder")

    # ---- view and safety net ----

    def start_camera(self, parent):
        t = self.t
        x0, x1, z0, z1 = self.bounds
        if self.d["camera"]:
            eye, look = self.d["camera"]
        else:
            eye, look = self.framing()
        rig = t.obj("StartView", parent)
        cam = t.obj("View", rig, pos=eye, rot=look_euler(eye, look))
        c = t.comp(cam, "engine.Camera", fieldOfView=60)
        return t.comp(rig, "TriggerToCamera", cam=ref(c), transitionTime=0.6)

    def level_counter(self, parent):
        """The level number, standing like a sign past the far end of the course."""
        x0, x1, z0, z1 = self.bounds
        o = {"id": self.t.new_id(), "template": COUNTER_TEMPLATE, "parent": parent["id"], "name": "LevelCounter",
             "transform": {"position": vec((x0 + x1) / 2, 1.0, z1 + 1.2)}}
        self.t.objects.append(o)
        return o

    def framing(self):
        """A view from behind the start at 55 degrees that shows the whole course in the
        screen's middle band (the menus cover about the top quarter and the bottom eighth
        of a portrait screen), for the game camera's 50 degree vertical field of view."""
        x0, x1, z0, z1 = self.bounds
        near = min(z0, self.d["start"][1] - 0.8)
        length, width = z1 - near, x1 - x0
        distance = max(1.7 * length, 2.8 * width, 9.0)
        look = ((x0 + x1) / 2, 0.0, (near + z1) / 2 - 0.06 * length)
        pitch = math.radians(FRAMING_PITCH)
        eye = (look[0], distance * math.sin(pitch), look[2] - distance * math.cos(pitch))
        return eye, look

    def lose_volume(self, parent):
        x0, x1, z0, z1 = self.bounds
        margin = 12
        self.t.trigger_box("LoseVolume", parent, ((x0 + x1) / 2, -4.0, (z0 + z1) / 2),
                           (x1 - x0 + 2 * margin, 2.0, z1 - z0 + 2 * margin), tag="Lose")


def write_hole_animation(files):
    """The hole's 'Disappear': the flags, reward, trigger and snapping go, the lid closes."""
    clip = {"type": "engine.AnimationClip", "fields": {"length": 0.3, "tracks": [
        {"path": "Flags", "property": "active", "curve": {"keys": [{"time": 0.3, "value": 0}]}},
        {"path": "Reward", "property": "active", "curve": {"keys": [{"time": 0.3, "value": 0}]}},
        {"path": "Victory", "property": "active", "curve": {"keys": [{"time": 0, "value": 0}]}},
        {"path": "Snap", "property": "active", "curve": {"keys": [{"time": 0, "value": 0}]}},
        {"path": "Lid", "property": "active", "curve": {"keys": [{"time": 0, "value": 1}]}},
        {"path": "Reward", "property": "scale", "x": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0}],
         "y": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0}],
         "z": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0}]}]}}
    controller = {"type": "engine.AnimatorController", "fields": {
        "parameters": [{"name": "Disappear", "type": "Trigger"}],
        "defaultState": "Shown",
        "states": [{"name": "Shown"},
                   {"name": "Gone", "clip": {"asset": "Prefabs/Levels/Bonus/Anim/HoleGone"}}],
        "anyStateTransitions": [{"to": "Gone", "conditions": [{"mode": "If", "parameter": "Disappear"}]}]}}
    files["Bonus/Anim/HoleGone.json"] = clip
    files["Bonus/Anim/Hole.json"] = controller


# ---- the courses -------------------------------------------------------------------

def scenery(*points):
    return [tree(x, z) for x, z in points]


# A full shot rolls about 12 units on the flat; climbing costs about 2 units per 0.1 of
# rise. Courses keep their shot paths inside that, or hand the ball a booster.
# Most courses ask for an aimed shot: the hole sits off the straight line up the screen by
# more than the snapping zone reaches (1.1 plus the ball's radius), behind a wall to bank
# round, past a bridge or pipe to thread, or up a slope that wants the right strength; a
# far edge left open makes too hard a shot fall off (the ball comes back to its start)
# instead of bouncing back into the hole. level_solver --share measures how forgiving
# each course is.
CLASSIC = [
    course("Classic_01", pads=[pad(0, 0, 5, 12)], start=(0, -4.5), holes=[hole(1.6, 3.5)],
           pieces=scenery((-4, 0), (4.2, 3), (-3.8, 5))),
    course("Classic_02", pads=[pad(0, 0.5, 5, 13, rim="SEW")], start=(0, -5), holes=[hole(-1.6, 4.5)],
           pieces=[bunker(1.2, 2, 0.8)] + scenery((4, -2), (-4, 5))),
    course("Classic_03", pads=[pad(0, 0, 4, 8, rim="SEW"), pad(0, 6.5, 7, 5)], start=(0, -3),
           holes=[hole(-2, 7.5)], pieces=scenery((5, 2), (-5, 1))),
    course("Classic_04", pads=[pad(0, -2, 4, 6, rim="SEW"), ramp(0, 1, 4, 2, 0.5),
                                 pad(0, 5, 5, 4, y=0.5, rim="EW")],
           start=(0, -4), holes=[hole(1.6, 5)], pieces=scenery((4, 0), (-4.5, 5))),
    course("Classic_05", pads=[pad(0, -1.5, 4, 7, rim="SW"), pad(2, 3.5, 8, 3, rim="NEW")],
           start=(0, -4), holes=[hole(4, 3.5)], pieces=[bunker(0, 3.5, 0.7)] + scenery((4.5, -2), (-3.5, 3))),
    course("Classic_06", pads=[pad(0, 0, 6, 12)], start=(0, -4.5), holes=[hole(0, 4)],
           pieces=[wall(0, 0.5, 2.2, 0.6, h=0.6, mat="Obstacle")] + scenery((4.5, 0), (-4.5, 4))),
    course("Classic_07", pads=[pad(0, -4, 5, 4, rim="SEW"), pad(0, 1.5, 1.4, 7, rim=""),
                                 pad(0, 7, 5, 4, rim="NEW")],
           start=(-1, -4.5), holes=[hole(1, 7.5)], pieces=[bunker(-1.3, 6.5)] + scenery((3.5, 1), (-3.5, 2))),
    course("Classic_08", pads=[pad(0, -2.5, 4, 5, rim="SEW"), ramp(0, 0, 4, 1.5, 0.4, rim="EW"),
                                 pad(0, 5.75, 5, 4.5, rim="NEW")],
           start=(0, -3.5), holes=[hole(1.6, 6)], pieces=scenery((3.5, 2.5), (-3.5, 3))),
    course("Classic_09", pads=[pad(0, 0, 5, 14)], start=(0, -5.5), holes=[hole(-1, 5)], yaw=90,
           pieces=[wall(1, 0.5, 3, 0.5, mat="Obstacle")] + scenery((4, 2), (-4, -3))),
    course("Classic_10", pads=[pad(0, 0, 6, 12)], start=(-1.5, -4.5), holes=[hole(1.5, 4)],
           pieces=[wall(-0.5, 0, 4, 0.5, mat="Obstacle"), wall(1.5, 2.2, 0.5, 2, mat="Obstacle"),
                   spinner(-4.5, 5)] + scenery((4.5, -3))),
    course("Classic_11", pads=[pad(0, -3, 4, 8, rim="SEW"), pad(0, 5.5, 5, 5, y=-1.0, rim="NEW")],
           start=(0, -6), holes=[hole(1.6, 6.3)],
           pieces=[camera_zone(0, 3.5, 4, 1, eye=(0, 5, -1), look=(0, -1, 6))] + scenery((3.5, 0), (-3.5, 3))),
    course("Classic_12", pads=[pad(0, -2, 4, 6, rim="SEW"), pad(0, 5, 5, 4, rim="NEW")],
           start=(0, -4), holes=[hole(1.6, 5)],
           pieces=[tiles(0.6, 2, 2, 2, size=1.0)] + scenery((3, 2), (-3, 2))),
    course("Classic_13", pads=[pad(0, 0, 6, 13)], start=(0, -5), holes=[hole(0, 4.5)],
           pieces=[pins(0, 0.5, rows=3), bunker(2, -2)] + scenery((4.5, 1), (-4.5, 5))),
    course("Classic_14", pads=[pad(0, -2, 4, 7, rim="SW"), pad(2, 4, 8, 5)], start=(0, -4.5),
           holes=[hole(3.5, 4.5)], yaw=-35,
           pieces=[wall(2, 2.3, 2.5, 0.5, mat="Obstacle")] + scenery((-3, 4), (6.5, 0))),
    course("Classic_15", pads=[pad(0, -3.25, 4, 3.5, rim="SEW"), ramp(0, -1.5, 4, 1.5, 0.4),
                                 pad(0, 1.25, 4, 2.5, y=0.4, rim="EW"), pad(0, 6, 6, 5, rim="NEW")],
           start=(0, -4), holes=[hole(1.5, 5.5)],
           pieces=[wall(-0.8, 5.2, 1.5, 0.5, mat="Obstacle"), spinner(4.5, 7)] + scenery((-4, 2), (4, 0))),
]

SPECIAL = [
    course("Bonus_01", pads=[pad(0, 0, 9, 12, rim="SEW")], start=(0, -4.5),
           holes=[hole(-1.6, -0.5, "Easy"), hole(-2.5, 3.5, "Medium"), hole(2.5, 4, "Hard")],
           pieces=[wall(2.5, 2.6, 2, 0.4, mat="Obstacle"), wall(1.3, 3.8, 0.4, 2, mat="Obstacle"),
                   wall(-1.2, 3.5, 0.4, 1.6, mat="Obstacle")]),
    course("Bonus_02", pads=[pad(0, 0, 10, 8, rim="SWN"), pad(0, 6, 3, 4, rim="NEW")],
           start=(0, -3), holes=[hole(-3, 1, "Easy"), hole(3.5, 2.5, "Medium"), hole(0, 6.5, "Hard")],
           pieces=[wall(0, 2.6, 1.4, 0.4, mat="Obstacle")]),
    course("Bonus_03", pads=[pad(0, -2.5, 5, 5, rim="SEW"), pad(0, 1.5, 5, 3, rim="EW"),
                                 ramp(0, 3, 3, 1.5, 0.4), pad(0, 6.25, 3, 3.5, y=0.4, rim="EW")],
           start=(0, -4), holes=[hole(-1.5, -1.5, "Easy"), hole(1.5, 1.5, "Medium"), hole(0.7, 6.5, "Hard")]),
    course("Bonus_04", pads=[pad(0, 0, 12, 12, rim="SWN")], start=(0, -5),
           holes=[hole(-4, 0, "Easy"), hole(4, 1, "Medium"), hole(0, 4.5, "Hard")],
           pieces=[wall(0, 2.5, 3, 0.4, mat="Obstacle"), pins(0, 0.5, rows=2)], yaw=20),
    course("Bonus_05", pads=[pad(0, -2, 4, 8, rim="SE"), pad(0, 5.5, 9, 7, rim="NEW")],
           start=(0, -5), holes=[hole(-3, 4, "Easy"), hole(3, 7, "Medium"), hole(0, 8, "Hard")],
           pieces=[booster(0, 1.5, 0, force=7), wall(0, 6, 2, 0.4, mat="Obstacle")]),
]

SURPRISE = [
    course("Surprise_01", pads=[pad(0, 0, 3, 12, rim="SEW"), pad(0, 8, 5, 4, rim="NEW")],
           start=(0, -5), holes=[hole(0, 8)], pieces=[booster(0, -3.5, 0, force=11), pins(0, 4.5, rows=4)]),
    course("Surprise_02", pads=[pad(0, -4, 4, 6, rim="SEW"), ramp(0, -1, 3, 2.5, 1.0, rim="EW"),
                                  pad(0, 9, 6, 6, rim="NEW")],
           start=(0, -6), holes=[hole(0, 9.5)], pieces=[booster(0, -3, 0, force=12)]),
    course("Surprise_03", pads=[pad(0, -4, 4, 4, rim="SEW"), pad(0, 5, 4, 6, rim="NEW")],
           start=(0, -5), holes=[hole(0, 5)], pieces=[tiles(0, 0, 3, 4, size=1.0)]),
]

STAR = [
    course("Star_01", pads=[pad(0, 0, 5, 12)], start=(0, -4.5), holes=[hole(0, 4)], pieces=[star(-1.2, 0)]),
    course("Star_02", pads=[pad(0, 0, 5, 12)], start=(0, -4.5), holes=[hole(-1.2, 4.5)],
           pieces=[star(1.6, 0.5), wall(0, 2.2, 1.6, 0.4, mat="Obstacle")]),
    course("Star_03", pads=[pad(0, -1, 4, 6, rim="SEW"), pad(2.5, 3.5, 9, 3)], start=(0, -3),
           holes=[hole(3.5, 3.5)], pieces=[star(-1, 2.5), wall(0, 4.4, 2.2, 0.4, yaw=-45)]),
    course("Star_04", pads=[pad(0, -1.5, 4, 5, rim="SEW"), ramp(0, 1, 4, 2, 0.4),
                              pad(0, 5, 5, 4, y=0.4, rim="EW")],
           start=(0, -3), holes=[hole(1.4, 5.2)], pieces=[star(-1, 2, y=0.5)]),
    course("Star_05", pads=[pad(0, 0, 7, 12)], start=(0, -4.5), holes=[hole(1.5, 4.5)],
           pieces=[wall(0, 0.5, 3, 0.5, mat="Obstacle"), star(2.2, 0.5)]),
    course("Star_06", pads=[pad(0, 0, 6, 12, rim="SEW")], start=(0, -4.5), holes=[hole(1.5, 4.5)], yaw=60,
           pieces=[star(-1.5, 0.5), bunker(-1.5, 2)]),
    course("Star_Easy_01", pads=[pad(0, 0, 5, 10)], start=(0, -3.5), holes=[hole(-0.4, 3.2)],
           pieces=[star(0.8, 0.5)]),
    course("Star_Easy_02", pads=[pad(0, 0, 6, 10)], start=(-1, -3.5), holes=[hole(1, 3)], pieces=[star(0, 0)]),
    course("Star_Easy_03", pads=[pad(0, 0, 5, 12)], start=(0, -4.5), holes=[hole(-0.3, 4)],
           pieces=[star(1.1, 0.5), bunker(-1.3, 1)]),
    course("Star_Hard_01", pads=[pad(0, 0, 8, 12)], start=(0, -4.5), holes=[hole(0, 4.2)],
           pieces=[wall(0, 1.5, 4, 0.5, mat="Obstacle"), star(2.6, 0, mover=[(2.6, -1), (2.6, 1.5)])]),
    course("Star_Hard_02", pads=[pad(0, -2.5, 4, 5, rim="SEW"), pad(0, 2, 1.6, 4, rim=""),
                                   pad(0, 6, 5, 4, rim="NEW")],
           start=(-0.8, -4), holes=[hole(1.1, 6.5)], pieces=[star(0, 2)]),
    course("Star_Hard_03", pads=[pad(0, 0, 7, 12)], start=(-1.8, -4.5), holes=[hole(1.8, 4)], yaw=-30,
           pieces=[wall(0, -1.5, 0.5, 6, mat="Obstacle"), star(-1.2, 1.5)]),
]

SPEED = [
    course("Speed_01", pads=[pad(0, 1, 5, 16)], start=(0, -5.5), holes=[hole(1.6, 7.5)],
           pieces=[booster(0, -2, 0, force=8)]),
    course("Speed_02", pads=[pad(0, -1.5, 4, 7, rim="SEW"), pad(3.5, 4, 11, 4, rim="NE")],
           start=(0, -4), holes=[hole(6, 4)], pieces=[booster(-1, 4, 90, force=8)]),
    course("Speed_03", pads=[pad(0, -2, 4, 10, rim="SEW"), ramp(0, 3, 4, 3, 1.2),
                               pad(0, 9, 5, 6, y=1.2, rim="EW")],
           start=(0, -5.5), holes=[hole(0.8, 10.5)], pieces=[booster(1.1, 1, 0, force=9)]),
    course("Speed_04", pads=[pad(0, -3.5, 4, 7, rim="SEW"), ramp(0, 0, 4, 1.5, 0.5),
                               pad(0, 6.5, 5, 5, rim="NEW")],
           start=(0, -6), holes=[hole(1.4, 6.8)], pieces=[booster(-1.1, -1.5, 0, force=10)]),
    course("Speed_05", pads=[pad(-3, 0, 4, 8, rim="SW"), pad(3, 0, 4, 8, rim="SE"),
                               pad(0, 5.5, 10, 3, rim="NEW")],
           start=(-1.7, -3), holes=[hole(3, -1.5)],
           pieces=[booster(-3, 5.5, 90, force=8), booster(3, 5.5, 180, force=8)]),
    course("Speed_06", pads=[pad(0, 0, 8, 8, rim="SEW"), pad(0, 8, 3, 8, rim="NEW")], yaw=45,
           start=(-2.5, -2.5), holes=[hole(0, 10.5)],
           pieces=[booster(2.5, -2.5, 0, force=7), booster(2.5, 2.5, -90, force=8), booster(0, 3, 0, force=8)]),
    course("Speed_Easy_01", pads=[pad(0, 1, 5, 14)], start=(0, -4.5), holes=[hole(1.5, 6.5)],
           pieces=[booster(0, -1.5, 0, force=7)]),
    course("Speed_Easy_02", pads=[pad(0, 1, 6, 14)], start=(-1.5, -4.5), holes=[hole(1.5, 6)],
           pieces=[booster(0, -1, 20, force=7)]),
    course("Speed_Easy_03", pads=[pad(0, 0, 10, 6, rim="SEW"), pad(4, 6, 2, 6, rim="NEW")],
           start=(-4, -1.5), holes=[hole(4, 7.5)], pieces=[booster(4, -1.5, 0, force=8)]),
    course("Speed_Hard_01", pads=[pad(0, -3.5, 4, 7, rim="SEW"), ramp(0, 0, 4, 1.5, 0.6),
                                    pad(0, 7.5, 4, 5, rim="NEW")],
           start=(0, -6), holes=[hole(-1.2, 8.3)], pieces=[booster(-1.1, -2, 0, force=10), pins(-0.9, 6, rows=2)]),
    course("Speed_Hard_02", pads=[pad(0, 0, 10, 10)], start=(-3.5, -3.5), holes=[hole(3.5, 3.5)],
           pieces=[wall(0, 0, 0.5, 7, mat="Obstacle"), booster(-3.5, 4.2, 90, force=9)]),
    course("Speed_Hard_03", pads=[pad(0, -3, 4, 8, rim="SEW"), pad(0, 3, 4, 4, y=-1.2, rim="EW"),
                                    ramp(0, 5, 4, 2, 1.2, y=-1.2), pad(0, 10, 5, 6, rim="NEW")],
           start=(0, -6), holes=[hole(1.2, 11)], pieces=[booster(-1, 3.5, 0, force=9)]),
]

PIPE = [
    course("Pipe_01", pads=[pad(0, -3, 4, 6, rim="SEW"), pad(1, 2, 1.3, 4, rim=""), pad(0, 6, 4, 4, rim="NEW")],
           start=(-0.5, -5), holes=[hole(1, 5.5)], pieces=[pipe(1, 0, 4)]),
    course("Pipe_02", pads=[pad(0, -3, 4, 6, rim="SEW"), pad(-1, 2, 1.3, 4, rim=""), pad(0, 6, 4, 4, rim="NEW")],
           start=(0.5, -5), holes=[hole(0.8, 6)], pieces=[pipe(-1, 0, 4)]),
    course("Pipe_03", pads=[pad(0, 0, 5, 12)], start=(0, -4.5), holes=[hole(-1.2, 4)],
           pieces=[wall(0, 0.5, 5, 0.5, mat="Obstacle"), portal((1.2, -1.5), (1.2, 2))]),
    course("Pipe_04", pads=[pad(-3, 0, 4, 10), pad(3, 0, 4, 10)], start=(-1.8, -3.5), holes=[hole(3, 3)],
           pieces=[portal((-3, 2), (3, -3), heading=0)]),
    course("Pipe_05", pads=[pad(0, -3, 4, 6, y=0.5, rim="SEW"), ramp(0, 0, 1.3, 2, -0.5, y=0.5, rim=""),
                              pad(0, 3.5, 1.3, 3, rim=""), pad(0, 7, 5, 4, rim="NEW")],
           start=(-1, -4.5), holes=[hole(1.4, 7.3)], pieces=[pipe(0, 2, 5), layer_zone(0, 1, 1.3, 2, 8, 0, y=0.25)]),
    course("Pipe_06", pads=[pad(0, 0, 5, 8), pad(7, 6, 5, 8)], start=(-1.2, -2.5), holes=[hole(7, 8)], yaw=-25,
           pieces=[portal((0, 2.5), (7, 3), heading=0), pipe(7, 4.5, 6.5)]),
    course("Pipe_Easy_01", pads=[pad(0, 0, 4, 12)], start=(0, -4.5), holes=[hole(1.5, 4)], pieces=[pipe(0, -1, 1.5)]),
    course("Pipe_Easy_02", pads=[pad(0, 0, 5, 12)], start=(0, -4.5), holes=[hole(0, 4)],
           pieces=[wall(0, 0.5, 5, 0.5, mat="Obstacle"), portal((1.2, -1.2), (0, 1.8), heading=0)]),
    course("Pipe_Easy_03", pads=[pad(0, 0, 4, 12)], start=(0, -4.5), holes=[hole(1, 4)],
           pieces=[pipe(-1, -1.5, 1.5), pipe(1, 2, 3)]),
    course("Pipe_Hard_01", pads=[pad(0, -2.5, 4, 5, rim="SEW"), ramp(0, 0, 1.3, 1, -0.5, rim=""),
                                   pad(0, 2.5, 1.3, 3, y=-0.5, rim=""), ramp(0, 4, 1.3, 1, 0.5, y=-0.5, rim=""),
                                   pad(0, 7, 4, 4, rim="NEW")],
           start=(-1, -4), holes=[hole(1.2, 7.2)], pieces=[pipe(0, 1, 4, y=-0.5)]),
    course("Pipe_Hard_02", pads=[pad(0, -2, 4, 6, rim="SEW"), pad(6, 6, 4, 6), pad(-6, 8, 4, 6, rim="NEW")],
           start=(1.1, -4), holes=[hole(-6, 9)],
           pieces=[portal((0, 0.5), (6, 4), heading=0), portal((6, 8), (-6, 6), heading=0)]),
    course("Pipe_Hard_03", pads=[pad(0, 0, 9, 12)], start=(-3, -4.5), holes=[hole(3, 4)], yaw=30,
           pieces=[wall(0, 0, 0.5, 12, mat="Obstacle"), pipe(-3, -1, 2), portal((-3, 3.5), (3, -3.5), heading=0)]),
]


GROUPS = {"Classic": CLASSIC, "Bonus": SPECIAL, "Surprise": SURPRISE, "Star": STAR, "Speed": SPEED, "Pipe": PIPE}


def all_files():
    files = {}
    for folder, courses in GROUPS.items():
        for c in courses:
            files[f"{folder}/{c['name']}.json"] = CourseBuilder(c).build()
    write_hole_animation(files)
    return files


def dump(doc):
    """One object per line: small files whose diffs still show which object changed."""
    if "objects" not in doc:
        return json.dumps(doc, indent=1) + "\n"
    lines = [json.dumps(o, separators=(",", ":")) for o in doc["objects"]]
    return '{"objects": [\n' + ",\n".join(lines) + "\n]}\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, doc in sorted(all_files().items()):
        path = os.path.join(LEVELS, rel)
        text = dump(doc)
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # Whole files only: a game or solver reading the folder meanwhile never sees half of one.
        with open(path + ".tmp", "w") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
        print("wrote", os.path.relpath(path, ROOT))
    if stale:
        print("out of date:", ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
