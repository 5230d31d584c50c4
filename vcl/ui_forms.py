#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns a form description (.ui file) into what a back end of the form layer builds from.

    ui_forms.py qt    FORM.ui HEADER           the handlers' binding, beside uic's Ui class
    ui_forms.py win32 FORM.ui HEADER RC FOLDER the form as data, the binding, its pictures
                                               (resource paths ":/x.bmp" are FOLDER/x.bmp)

Strict on purpose: a widget class, property, value, signal or child element this script does
not know stops the build with the file and the element, since anything passed over would make
the Win32 window differ silently from the Qt one built from the same file. The binding names
every handler a connection declares as a member call, so a handler that is missing or renamed
in the form's class fails to compile instead of never running.
"""
import sys
import xml.etree.ElementTree as ET

# Every property each class may carry, with the kind of value it takes.
CLASSES = {
    "vcl::TForm": {"ClientWidth": "number", "ClientHeight": "number", "Left": "number",
                   "Top": "number", "font": "font", "FontHeight": "number",
                   "windowTitle": "string"},
    "QWidget": {},  # the form's client area, which holds the controls
    "vcl::TEdit": {"geometry": "rect", "accessibleName": "string"},
    "vcl::TListBox": {"geometry": "rect", "accessibleName": "string", "ItemHeight": "number"},
    "vcl::TMemo": {"geometry": "rect", "visible": "bool", "Text": "string"},
    "vcl::TImage": {"geometry": "rect", "Align": "enum:alNone,alClient", "Picture": "string"},
    "vcl::TLabel": {"geometry": "rect", "font": "font", "FontHeight": "number",
                    "FontColor": "colour", "Color": "colour", "text": "string",
                    "buddy": "cstring", "AutoSize": "bool"},
    "vcl::TButton": {"geometry": "rect", "text": "string"},
    "QMenuBar": {"geometry": "rect", "minimumSize": "size"},
    "QMenu": {},
}
COLOURS = {"clBtnFace", "clWindowText", "clCaptionText", "clBlack", "clWhite", "clRed",
           "clGreen"}
FONT_FIELDS = {"family": "string", "bold": "bool", "underline": "bool",
               "stylestrategy": "enum:NoFontMerging,PreferDefault"}
# (sender class, signal) -> the layer's event setter.
SIGNALS = {
    ("vcl::TEdit", "textChanged(QString)"): "SetOnChange",
    ("action", "triggered()"): "SetOnClick",
    ("vcl::TButton", "clicked()"): "SetOnClick",
}
KINDS = {"vcl::TEdit": "Edit", "vcl::TListBox": "ListBox", "vcl::TMemo": "Memo",
         "vcl::TImage": "Image", "vcl::TLabel": "Label", "vcl::TButton": "Button"}


class DescriptionError(Exception):
    pass


def fail(path, message):
    raise DescriptionError(f"{path}: {message}")


def only(element, allowed, path):
    for child in element:
        if child.tag not in allowed:
            fail(path, f"<{element.tag}> holds <{child.tag}>, which is not supported")


def value_of(element, kind, path):
    children = list(element)
    if len(children) != 1:
        fail(path, "a property needs exactly one value")
    value = children[0]
    text = value.text or ""
    if kind == "number":
        if value.tag != "number":
            fail(path, f"<{value.tag}> where a number is expected")
        try:
            return int(text)
        except ValueError:
            fail(path, f"'{text}' is not a number")
    if kind == "bool":
        if value.tag != "bool" or text not in ("true", "false"):
            fail(path, f"'{text}' is not true or false")
        return text == "true"
    if kind in ("string", "colour") or kind.startswith("enum:"):
        if value.tag != "string":
            fail(path, f"<{value.tag}> where a string is expected")
        if set(value.attrib) - {"notr"}:
            fail(path, f"string attributes {sorted(value.attrib)} are not supported")
        if kind == "colour" and text not in COLOURS:
            fail(path, f"'{text}' is not a colour the layer knows")
        if kind.startswith("enum:") and text not in kind[5:].split(","):
            fail(path, f"'{text}' is not one of {kind[5:]}")
        return text
    if kind == "cstring":
        if value.tag != "cstring":
            fail(path, f"<{value.tag}> where a name is expected")
        return text
    if kind in ("rect", "size"):
        fields = ("x", "y", "width", "height") if kind == "rect" else ("width", "height")
        if value.tag != kind:
            fail(path, f"<{value.tag}> where a {kind} is expected")
        only(value, fields, path)
        numbers = {}
        for field in fields:
            item = value.find(field)
            if item is None:
                fail(path, f"the {kind} has no {field}")
            try:
                numbers[field] = int(item.text)
            except (TypeError, ValueError):
                fail(path, f"the {kind}'s {field} '{item.text}' is not a number")
        return numbers
    if kind == "font":
        if value.tag != "font":
            fail(path, f"<{value.tag}> where a font is expected")
        only(value, FONT_FIELDS, path)
        font = {}
        for item in value:
            font[item.tag] = (item.text == "true") if FONT_FIELDS[item.tag] == "bool" else item.text
            if FONT_FIELDS[item.tag] == "bool" and item.text not in ("true", "false"):
                fail(path, f"font {item.tag} '{item.text}' is not true or false")
            kind_of = FONT_FIELDS[item.tag]
            if kind_of.startswith("enum:") and item.text not in kind_of[5:].split(","):
                fail(path, f"font {item.tag} '{item.text}' is not supported")
        return font
    raise AssertionError(kind)


def properties_of(widget, klass, path):
    allowed = CLASSES[klass]
    found = {}
    for prop in widget.findall("property"):
        name = prop.get("name")
        if name not in allowed:
            fail(path, f"{klass} has no property '{name}'")
        if set(prop.attrib) - {"name", "stdset"}:
            fail(path, f"property '{name}' has attributes that are not supported")
        found[name] = value_of(prop, allowed[name], f"{path}.{name}")
    return found


def parse(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        fail(path, str(error))
    if root.tag != "ui" or root.get("version") != "4.0":
        fail(path, "not a version 4.0 form description")
    only(root, {"class", "widget", "customwidgets", "tabstops", "resources", "connections",
                "slots"}, path)
    form_widget = root.find("widget")
    class_name = root.findtext("class")
    if form_widget is None or form_widget.get("class") != "vcl::TForm":
        fail(path, "the top widget must be a vcl::TForm")
    if form_widget.get("name") != class_name:
        fail(path, "the top widget must bear the form's class name")
    form = {"class": class_name, "props": properties_of(form_widget, "vcl::TForm", path),
            "controls": [], "menu": [], "menu_bar": None, "actions": {}, "tabstops": [],
            "connections": []}
    only(form_widget, {"property", "widget", "action"}, path)
    kinds = {class_name: "form"}
    for child in form_widget.findall("widget"):
        klass, name = child.get("class"), child.get("name")
        where = f"{path}: {name}"
        if klass not in CLASSES:
            fail(where, f"widget class '{klass}' is not supported")
        if klass == "QWidget":
            only(child, {"widget"}, where)
            for control in child.findall("widget"):
                cclass, cname = control.get("class"), control.get("name")
                cwhere = f"{path}: {cname}"
                if cclass not in KINDS:
                    fail(cwhere, f"widget class '{cclass}' is not supported as a control")
                only(control, {"property"}, cwhere)
                form["controls"].append({"class": cclass, "name": cname,
                                         "props": properties_of(control, cclass, cwhere)})
                kinds[cname] = cclass
        elif klass == "QMenuBar":
            if form["menu_bar"]:
                fail(where, "a form has one menu bar")
            only(child, {"property", "addaction", "widget"}, where)
            properties_of(child, klass, where)
            form["menu_bar"] = name
            form["menu"] = [item.get("name") for item in child.findall("addaction")]
            for popup in child.findall("widget"):
                if popup.get("class") != "QMenu" or len(popup):
                    fail(f"{path}: {popup.get('name')}", "only an empty popup menu is supported")
                kinds[popup.get("name")] = "QMenu"
            kinds[name] = klass
        else:
            fail(where, f"'{klass}' is not supported at the top of a form")
    for action in form_widget.findall("action"):
        name = action.get("name")
        only(action, {"property"}, f"{path}: {name}")
        props = {}
        for prop in action.findall("property"):
            if prop.get("name") != "text":
                fail(f"{path}: {name}", f"menu items have no property '{prop.get('name')}'")
            props["text"] = value_of(prop, "string", f"{path}: {name}.text")
        form["actions"][name] = props.get("text", "")
        kinds[name] = "action"
    for item in form["menu"]:
        if item not in form["actions"]:
            fail(path, f"the menu bar adds '{item}', which is no menu item")
    tabstops = root.find("tabstops")
    if tabstops is not None:
        only(tabstops, {"tabstop"}, path)
        form["tabstops"] = [stop.text for stop in tabstops]
        for stop in form["tabstops"]:
            if kinds.get(stop) not in KINDS:
                fail(path, f"tab stop '{stop}' is no control")
    connections = root.find("connections")
    if connections is not None:
        only(connections, {"connection"}, path)
        for connection in connections:
            only(connection, {"sender", "signal", "receiver", "slot", "hints"}, path)
            sender = connection.findtext("sender")
            signal = connection.findtext("signal")
            receiver = connection.findtext("receiver")
            slot = connection.findtext("slot") or ""
            setter = SIGNALS.get((kinds.get(sender), signal))
            if setter is None:
                fail(path, f"connection from {sender}'s {signal} is not supported")
            if receiver != class_name:
                fail(path, f"a handler of {sender} must be the form's own, not {receiver}'s")
            if not slot.endswith("()") or not slot[:-2].isidentifier():
                fail(path, f"handler '{slot}' must take no arguments")
            form["connections"].append((sender, setter, slot[:-2]))
    for control in form["controls"]:
        buddy = control["props"].get("buddy")
        if buddy is not None and kinds.get(buddy) not in KINDS:
            fail(path, f"{control['name']}'s buddy '{buddy}' is no control")
    return form


def cpp_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    return f'"{escaped}"'


def binding(form, qualify):
    lines = ["    // Every handler the description's connections name, as a member of the form's",
             "    // class: one missing or renamed there does not compile.",
             "    template <typename Form>",
             "    void bindHandlers(Form *form)",
             "    {"]
    for sender, setter, handler in form["connections"]:
        lines.append(f"        vcl::{setter}({qualify(sender)}, [form] {{ form->{handler}(); }});")
    lines.append("    }")
    return lines


def qt_header(form):
    name = form["class"]
    out = ["// Generated from the form description by vcl/ui_forms.py; do not edit.",
           "#pragma once", "", f'#include "ui_{form["file"]}.h"', '#include "vcl/vcl.h"', "",
           "namespace FormUi {", "",
           f"struct {name} : Ui::{name}", "{"]
    out += binding(form, lambda sender: f"*{sender}")
    out += ["};", "", "} // namespace FormUi", ""]
    return "\n".join(out)


def font_spec(font, height, inherited):
    merged = dict(inherited)
    merged.update(font or {})
    if height is not None:
        merged["height"] = height
    return merged


def font_cpp(font):
    face = font.get("family", "")
    return (f'{{{cpp_string(face)}, {font.get("height", 0)}, '
            f'{"true" if font.get("bold") else "false"}, '
            f'{"true" if font.get("underline") else "false"}}}')


def picture_resource(picture):
    """The resource name of a picture from its Qt resource path, ':/pictures/background.bmp'."""
    if not picture.startswith(":/") or not picture.lower().endswith(".bmp"):
        raise DescriptionError(f"picture '{picture}' must be a .bmp in the resources")
    stem = picture[2:-4].replace("/", "_").replace("-", "_").upper()
    return stem


def win32_header(form, resource_names):
    name = form["class"]
    props = form["props"]
    form_font = font_spec(props.get("font"), props.get("FontHeight", -11), {})
    if "family" not in form_font:
        raise DescriptionError(f"{name}: the form names no font face")
    tab_order = {stop: index for index, stop in enumerate(form["tabstops"])}
    rows = []
    for control in form["controls"]:
        p = control["props"]
        geometry = p.get("geometry")
        if geometry is None:
            raise DescriptionError(f"{control['name']}: a control needs its geometry")
        font = font_spec(p.get("font"), p.get("FontHeight"), form_font)
        text = p.get("text", p.get("Text", ""))
        picture = p.get("Picture", "")
        rows.append(
            f'        {{vcl::design::Kind::{KINDS[control["class"]]}, '
            f'{cpp_string(control["name"])}, {{{geometry["x"]}, {geometry["y"]}, '
            f'{geometry["width"]}, {geometry["height"]}}}, {cpp_string(text)}, '
            f'{font_cpp(font)}, vcl::TColor::{p.get("Color", "clBtnFace")}, '
            f'vcl::TColor::{p.get("FontColor", "clWindowText")}, '
            f'{"false" if p.get("visible") is False else "true"}, '
            f'{tab_order.get(control["name"], -1)}, {p.get("ItemHeight", 0)}, '
            f'{"true" if p.get("Align") == "alClient" else "false"}, '
            f'{cpp_string(resource_names.get(picture, ""))}, '
            f'{cpp_string(p.get("buddy", ""))}, {cpp_string(p.get("accessibleName", ""))}, '
            f'{"false" if p.get("AutoSize") is False else "true"}}},')
    menu_rows = [f'        {{{cpp_string(item)}, {cpp_string(form["actions"][item])}}},'
                 for item in form["menu"]]
    out = ["// Generated from the form description by vcl/ui_forms.py; do not edit.",
           "#pragma once", "", '#include "vcl/vcl.h"', "", "#include <span>", "",
           "namespace FormUi {", "", f"struct {name}", "{"]
    for control in form["controls"]:
        out.append(f"    vcl::{control['class'][5:]} *{control['name']} = nullptr;")
    for item in form["menu"]:
        out.append(f"    vcl::TMenuItem *{item} = nullptr;")
    out += ["", "    void setupUi(vcl::TForm *form)", "    {",
            "        static const vcl::design::Control controls[] = {"]
    out += ["    " + row for row in rows] + ["        };"]
    if menu_rows:
        out += ["        static const vcl::design::MenuItem menu[] = {"]
        out += ["    " + row for row in menu_rows] + ["        };"]
    else:
        out += ["        static const std::span<const vcl::design::MenuItem> menu;"]
    out += [f'        static const vcl::design::Form description{{{cpp_string(name)}, '
            f'{cpp_string(props.get("windowTitle", ""))}, {props.get("Left", 0)}, '
            f'{props.get("Top", 0)}, {props.get("ClientWidth", 0)}, '
            f'{props.get("ClientHeight", 0)}, {font_cpp(form_font)}, controls, menu}};',
            "        form->build(description);"]
    for control in form["controls"]:
        out.append(f"        {control['name']} = &form->control<vcl::{control['class'][5:]}>"
                   f"({cpp_string(control['name'])});")
    for item in form["menu"]:
        out.append(f"        {item} = &form->menuItem({cpp_string(item)});")
    out += ["    }", ""]
    out += binding(form, lambda sender: f"*{sender}")
    out += ["};", "", "} // namespace FormUi", ""]
    return "\n".join(out)


def main(argv):
    if len(argv) < 4 or argv[1] not in ("qt", "win32") or (argv[1] == "win32") != (len(argv) == 6):
        print(__doc__, file=sys.stderr)
        return 2
    backend, source, header = argv[1], argv[2], argv[3]
    try:
        form = parse(source)
        form["file"] = source.rsplit("/", 1)[-1].rsplit(".", 1)[0]
        if backend == "qt":
            text = qt_header(form)
        else:
            pictures = sorted({c["props"]["Picture"] for c in form["controls"]
                               if "Picture" in c["props"]})
            names = {picture: picture_resource(picture) for picture in pictures}
            text = win32_header(form, names)
            folder = argv[5]
            rc = ["// Generated from the form description by vcl/ui_forms.py; do not edit."]
            for picture, resource in names.items():
                stem = picture[2:-4]
                rc.append(f'{resource} BITMAP "{folder}/{stem}.bmp"')
                rc.append(f'{resource}_2X BITMAP "{folder}/{stem}@2x.bmp"')
            with open(argv[4], "w", encoding="utf-8") as out:
                out.write("\n".join(rc) + "\n")
    except DescriptionError as error:
        print(f"ui_forms.py: {error}", file=sys.stderr)
        return 1
    with open(header, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
