#!/usr/bin/env python3
"""Presses keys and clicks on an X display through the XTEST extension, the
way a user would: what scripts/screenshots needs of xdotool, with nothing but
the X libraries every desktop has.

  xinput.py click X Y      left click at the screen position
  xinput.py key COMBO...   e.g. Return, ctrl+l, Tab
  xinput.py wheel X Y N    N notches of the wheel away from the user at X Y
  xinput.py type TEXT      types plain ASCII letters and digits
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
# The pause between events, so that the program sees them one by one.
STEP = 0.05


def keycode(display, name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(MODIFIERS.get(name, name).encode()))
    if code == 0:
        sys.exit("xinput.py: no key named " + name)
    return code


def send(display, events):
    for event in events:
        event()
        x11.XFlush(display)
        time.sleep(STEP)


def key(display, combo):
    codes = [keycode(display, part) for part in combo.split("+")]
    send(display, [lambda c=c: xtst.XTestFakeKeyEvent(display, c, True, 0) for c in codes] +
         [lambda c=c: xtst.XTestFakeKeyEvent(display, c, False, 0) for c in reversed(codes)])


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xinput.py: cannot open the display")
    command, values = arguments[0], arguments[1:]
    if command == "click" and len(values) == 2:
        x, y = int(values[0]), int(values[1])
        send(display, [lambda: xtst.XTestFakeMotionEvent(display, -1, x, y, 0),
                       lambda: xtst.XTestFakeButtonEvent(display, 1, True, 0),
                       lambda: xtst.XTestFakeButtonEvent(display, 1, False, 0)])
    elif command == "wheel" and len(values) == 3:
        x, y, notches = int(values[0]), int(values[1]), int(values[2])
        send(display, [lambda: xtst.XTestFakeMotionEvent(display, -1, x, y, 0)] +
             [lambda pressed=pressed: xtst.XTestFakeButtonEvent(display, 4, pressed, 0)
              for _ in range(notches) for pressed in (True, False)])
    elif command == "key":
        for combo in values:
            key(display, combo)
    elif command == "type" and len(values) == 1 and values[0].replace("_", "").replace(".", "").isalnum() \
            and values[0].isascii():
        names = {"_": "shift+minus", ".": "period"}
        for letter in values[0]:
            key(display, names.get(letter) or ("shift+" + letter.lower() if letter.isupper() else letter))
    else:
        sys.exit(__doc__)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv[1:])
