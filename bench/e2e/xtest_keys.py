"""Keys pressed through the X server's XTest extension, timed: a press returns the clock at
which the server had taken the key, without xdotool's start-up and delays in the figure."""

import ctypes
import os
import time

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Keyboard:
    def __init__(self, display=None):
        self.display = _x11.XOpenDisplay((display or os.environ["DISPLAY"]).encode())
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def _code(self, name):
        code = _x11.XKeysymToKeycode(self.display, _x11.XStringToKeysym(name.encode()))
        if code == 0:
            raise ValueError(f"no key for {name}")
        return code

    def press(self, *names):
        """Holds the keys in order (modifiers first, as X names them: Control_L, Shift_L, Right,
        Return) and lets them go; returns the monotonic time just after the last went down."""
        codes = [self._code(name) for name in names]
        for code in codes[:-1]:
            _xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        _xtst.XTestFakeKeyEvent(self.display, codes[-1], 1, 0)
        _x11.XSync(self.display, 0)
        pressed = time.monotonic()
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        _x11.XSync(self.display, 0)
        return pressed

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None
