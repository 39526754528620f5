#!/usr/bin/env python3
"""Runs of the whole player under Wine on the demo images, each in a scratch folder of its own.

usage: player_e2e.py CASE --player EXE --stand-in DLL --images DIR --scratch DIR

Cases: errors, smoke, replay (reads the smoke case's folder), window-gdi, window-gpu, audio,
launcher, keyboard. tests/app/CMakeLists.txt gives each the servers it needs
(scripts/run-with.sh): the cases with a window an X server, those with sound a null sink.
"""
import argparse
import cmath
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time

DUMP_FILES = {  # the video-state dump, in view order
    "native-display.bin": 262_144,
    "native-draw.bin": 262_144,
    "native-vdp2.bin": 524_288,
    "native-cram.bin": 4096,
    "native-vdp1-regs.bin": 32,
    "native-vdp2-regs.bin": 512,
}
BITMAP_BYTES = 54 + 320 * 224 * 4
USAGE = "<EPROM> <raw jp1 BIOS> <mapped cart> <resident profile> [--smoke seconds]"
GAME_CAPTION = "ORVANTE · Desarrollo nativo · 5 crédito / 1 inicio / flechas / Z X C"
SMOKE_CAPTION = "ORVANTE · Prueba automática de rendimiento y audio"
LAUNCHER_CAPTION = "ORVANTE · Esc para volver al launcher"
GPU_FALLBACK = "GPU initialization fallback to GDI: Swap chain latency interface failed: 0x80004002"
PLAYER_XY = 0xFFC08  # PLAYER_X, PLAYER_Y in the work RAM dump (guest 0x060FFC08)
# What stands still in the demo's picture once it has faded in (guest/demo/README.md), as source
# rectangles (x, y, width, height): the Gouraud polygon below the bouncer's rows, and the player
# while nothing moves it. Everything else scrolls, turns or moves from frame to frame.
STILL_AREAS = [(16, 192, 288, 16), (152, 96, 16, 16)]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)
    return condition


class Player:
    def __init__(self, options):
        self.exe = os.path.abspath(options.player)
        self.stand_in = os.path.abspath(options.stand_in)
        self.images = [os.path.join(os.path.abspath(options.images), name)
                       for name in ("eprom.bin", "bios.bin", "cartridge.bin", "resident.bin")]
        self.scratch = os.path.abspath(options.scratch)

    def folder(self, name):
        path = os.path.join(self.scratch, name)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        return path

    def with_stand_in(self, name):
        """A folder holding the player and the stand-in gamepad library beside it."""
        folder = self.folder(name)
        shutil.copy(self.exe, folder)
        shutil.copy(self.stand_in, os.path.join(folder, "SDL3.dll"))
        return folder

    def start(self, arguments, cwd, env=None, program=None):
        environment = dict(os.environ, **(env or {}))
        return subprocess.Popen(["wine", program or self.exe] + arguments, cwd=cwd,
                                env=environment, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, encoding="utf-8")

    def run(self, arguments, cwd, env=None, program=None, timeout=120):
        process = self.start(arguments, cwd, env, program)
        out, err = process.communicate(timeout=timeout)
        return process.returncode, out.replace("\r", ""), err.replace("\r", "")


def summary_of(out):
    """The JSON summary line, which must be the last line of standard output."""
    lines = out.splitlines()
    if not check(lines and lines[-1].startswith("{"), "the summary line is the last line"):
        return {}
    summary = json.loads(lines[-1])
    check(list(summary)[-1] == "playable_validated" and summary["playable_validated"] is False,
          "the summary ends with playable_validated false")
    return summary


def read_bitmap(path):
    data = open(path, "rb").read()
    width, height = struct.unpack_from("<ii", data, 18)
    pixels = struct.unpack_from("<%dI" % (width * -height), data, 54)
    return width, -height, [p & 0xFFFFFF for p in pixels]


def read_wave(path):
    data = open(path, "rb").read()
    channels, rate = struct.unpack_from("<HI", data, 22)
    size = struct.unpack_from("<I", data, 40)[0]
    samples = struct.unpack_from("<%dh" % (size // 2), data, 44)
    return channels, rate, samples


def fft(values):
    """Radix-2 transform of a list whose length is a power of two."""
    n = len(values)
    if n == 1:
        return values
    even, odd = fft(values[0::2]), fft(values[1::2])
    twiddled = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return ([even[k] + twiddled[k] for k in range(n // 2)] +
            [even[k] - twiddled[k] for k in range(n // 2)])


def check_sound(samples, rate):
    """Clearly non-silent on both channels, with a dominant frequency in the audible band."""
    for channel, name in ((0, "left"), (1, "right")):
        one = samples[channel::2]
        middle = one[len(one) // 3:len(one) // 3 + 16384]  # past the demo's start
        if not check(len(middle) == 16384, "at least 16384 frames of sound"):
            return
        rms = math.sqrt(sum(s * s for s in middle) / len(middle))
        check(rms > 327, "the %s channel is clearly not silent (RMS %.0f)" % (name, rms))
        windowed = [s * (0.5 - 0.5 * math.cos(2 * math.pi * i / len(middle)))
                    for i, s in enumerate(middle)]
        magnitudes = [abs(v) for v in fft(windowed)[1:len(middle) // 2]]
        peak = max(range(len(magnitudes)), key=magnitudes.__getitem__)
        frequency = (peak + 1) * rate / len(middle)
        mean = sum(magnitudes) / len(magnitudes)
        note("%s channel: RMS %.0f, peak at %.1f Hz, %.1f x the mean" %
             (name, rms, frequency, magnitudes[peak] / mean))
        check(20 <= frequency <= 16000 and magnitudes[peak] > 10 * mean,
              "the %s channel has a dominant frequency in the audible band (%.0f Hz, %.1f x mean)"
              % (name, frequency, magnitudes[peak] / mean))


def check_errors(player):
    """Usage errors end with status 2, bad durations, settings and images with status 3, each
    with its message and before any window opens (there is no X server here)."""
    here = player.folder("errors")
    missing = ["missing-eprom.bin", "missing-bios.bin", "missing-cart.bin", "missing-res.bin"]
    for arguments in ([], ["a", "b", "c"], ["a", "b", "c", "d", "--smoke"], ["--replayx"],
                      ["--replay", "x"]):
        status, out, err = player.run(arguments, here)
        check(status == 2 and err == USAGE + "\n" and out == "",
              "usage for %r: status %d, %r" % (arguments, status, err))
    durations = [(["--smoke", "0"], "Invalid smoke duration"),
                 (["--smoke", "300.5"], "Invalid smoke duration"),
                 (["--smoke-audio", "-1"], "Invalid smoke duration"),
                 (["--smoke-window", "nan"], "Invalid smoke duration"),
                 (["--smoky", "5"], "Invalid smoke duration"),
                 (["--smoke", "soon"], "stod")]
    for option, message in durations:
        # The images do not exist: the duration is checked before any is read.
        status, out, err = player.run(missing + option, here)
        check(status == 3 and err == message + "\n" and "{" not in out,
              "%r: status %d, %r" % (option, status, err))

    settings = os.path.join(here, "settings.txt")
    with open(settings, "w") as file:
        file.write("VELMORA_NATIVE_V2 640 480 0 0 7 100 0 0\n")  # filter 7
    status, out, err = player.run(missing, here, {"VELMORA_LAUNCHER_CONFIG": settings})
    check(status == 3 and err == "Invalid native launcher settings\n",
          "bad settings: status %d, %r" % (status, err))

    damaged = os.path.join(here, "eprom.bin")
    data = bytearray(open(player.images[0], "rb").read())
    data[0x5000] ^= 0xFF
    open(damaged, "wb").write(data)
    status, out, err = player.run([damaged] + player.images[1:], here)
    check(status == 3 and err == "Game EPROM SHA-1 mismatch; refusing to run translated code\n",
          "damaged EPROM: status %d, %r" % (status, err))
    check(not os.path.exists(os.path.join(here, "native-frame.bmp")),
          "no picture after a failed start")


def check_smoke(player):
    here = player.folder("smoke")
    status, out, err = player.run(player.images + ["--smoke", "6"], here)
    check(status == 0, "status %d, %s" % (status, err))
    summary = summary_of(out)
    for key in ("main_instructions", "slave_instructions", "sound_instructions",
                "composed_frames", "nonzero_audio_frames"):
        check(summary.get(key, 0) > 0, "%s is not zero" % key)
    for key in ("audio_underruns", "audio_submitted_frames", "audio_peak_queue_ms",
                "painted_frames", "gpu_presents"):
        check(summary.get(key) == 0, "%s is 0 without audio output or window" % key)
    lines = out.splitlines()
    check("Desktop refresh: 60/1 Hz" in lines, "the refresh line")
    check(sum(line.startswith("Native frame 5 main PC=") for line in lines) == 1 and
          not any(line.startswith("Native frame 10") for line in lines), "one progress line")

    sizes = dict(DUMP_FILES, **{"native-frame.bmp": BITMAP_BYTES, "native-frame-5.bmp":
                                BITMAP_BYTES, "native-workram.bin": 1 << 20,
                                "native-soundram.bin": 1 << 20, "native-scsp.bin": 4096,
                                "native-frame-5.regs": 512, "native-interrupt-events.txt": 0})
    for name, size in sizes.items():
        path = os.path.join(here, name)
        check(os.path.exists(path) and os.path.getsize(path) == size, "%s of %d bytes" % (name, size))
    check(os.path.exists(os.path.join(here, "native-frame-gates.txt")), "native-frame-gates.txt")

    channels, rate, samples = read_wave(os.path.join(here, "native-audio.wav"))
    check(channels == 2 and rate == 44100, "a 44,100 Hz stereo WAV")
    frames = len(samples) // 2
    check(abs(frames - 6 * 44100) < 0.05 * 6 * 44100,
          "the WAV holds the run's 6 s of sound (%d frames)" % frames)
    check_sound(samples, rate)
    width, height, pixels = read_bitmap(os.path.join(here, "native-frame.bmp"))
    check((width, height) == (320, 224) and len(set(pixels)) > 4, "a demo picture")


def check_replay(player):
    smoke = os.path.join(player.scratch, "smoke")
    here = player.folder("replay")
    for name in DUMP_FILES:
        shutil.copy(os.path.join(smoke, name), here)
    status, out, err = player.run(["--replay"], here)
    check(status == 0 and out == "" and err == "", "replay: status %d, %r %r" % (status, out, err))
    replayed = open(os.path.join(here, "native-replayed-frame.bmp"), "rb").read()
    check(replayed == open(os.path.join(smoke, "native-frame.bmp"), "rb").read(),
          "the replayed picture is the smoke run's last picture")


def find_window(caption, timeout=30):
    """The X window id and geometry of the top-level window with that caption."""
    deadline = time.time() + timeout
    pattern = re.compile(r'^\s*(0x[0-9a-f]+) "%s".*?(\d+)x(\d+)\+' % re.escape(caption))
    while time.time() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
                              text=True, encoding="utf-8").stdout
        for line in tree.splitlines():
            match = pattern.match(line)
            if match:
                return match.group(1), int(match.group(2)), int(match.group(3))
        time.sleep(0.2)
    return None


def note(text):
    print(text, file=sys.stderr)


def screenshot(window, path):
    """The window's pixels as 0xRRGGBB, from xwd; the file is kept at path."""
    data = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True).stdout
    open(path, "wb").write(data)
    return parse_xwd(data) if len(data) > 100 else None  # nothing once the window is gone


def parse_xwd(data):
    header = struct.unpack_from(">25I", data, 0)
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, line_bytes, colours = header[7], header[11], header[12], header[19]
    assert bits_per_pixel == 32, bits_per_pixel
    offset = header_size + 12 * colours
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        start = offset + y * line_bytes
        rows.append([p & 0xFFFFFF for p in struct.unpack_from(order + "%dI" % width, data, start)])
    return width, height, rows


def screenshot_of_picture(window, path, process):
    """A screenshot once the window shows a picture (the demo's has no black in its middle),
    taken while the run goes on; a window not mapped yet gives none, so that is tried again."""
    while process.poll() is None:
        shot = screenshot(window, path)
        if shot is not None and shot[2][shot[1] // 2][shot[0] // 2] != 0:
            return shot
        time.sleep(0.2)
    return None


def screenshots_of_picture(window, path, process, count=8, interval=0.4):
    """A few screenshots over the run once it shows a picture: the demo fades in, and the smoke
    script tints it while it holds the start button, so not every one shows the picture as it
    ends the run."""
    shots = []
    shot = screenshot_of_picture(window, path, process)
    while shot is not None and len(shots) < count:
        shots.append(shot)
        time.sleep(interval)
        shot = screenshot(window, path) if process.poll() is None else None
    return shots


def letterbox(width, height):
    """The largest 4:3 rectangle in the client area, centred: the GDI presenter's rule."""
    fit_width = min(height * 4 // 3, width)
    fit_height = fit_width * 3 // 4
    return (width - fit_width) // 2, (height - fit_height) // 2, fit_width, fit_height


def screenshot_errors(shot, frame):
    """The window against the run's last picture, letterboxed: every source pixel of the still
    areas is sampled at the centre of the block it is stretched to and must match exactly, and
    everything beside the letterbox must be black. Returns the samples that differ."""
    width, height, rows = shot
    frame_width, frame_height, pixels = frame
    x0, y0, box_width, box_height = letterbox(width, height)
    wrong = 0
    for ax, ay, area_width, area_height in STILL_AREAS:
        for sy in range(ay, ay + area_height):
            dy = y0 + (2 * sy + 1) * box_height // (2 * frame_height)
            for sx in range(ax, ax + area_width):
                dx = x0 + (2 * sx + 1) * box_width // (2 * frame_width)
                wrong += rows[dy][dx] != pixels[sy * frame_width + sx]
    bars = [rows[y][x] for y in range(height) for x in list(range(x0)) +
            list(range(x0 + box_width, width))]
    bars += rows[height - 1] if y0 + box_height < height else []
    wrong += sum(p != 0 for p in bars) if bars else 1
    return wrong


def check_screenshots(shots, frame):
    errors = [screenshot_errors(shot, frame) for shot in shots]
    note("screenshots: samples that differ %s" % errors)
    check(errors and min(errors) == 0,
          "the window shows the picture letterboxed, with black bars beside it")


def check_window(player, force_gdi):
    """A --smoke-window run, started by a relative name from another folder, so that the
    gamepad library is found beside the program rather than in the working directory."""
    name = "window-gdi" if force_gdi else "window-gpu"
    player.with_stand_in(name + "/bin")
    here = player.folder(name + "/run")
    env = {"VELMORA_FORCE_GDI": "1"} if force_gdi else {}
    program = os.path.join("..", "bin", os.path.basename(player.exe))
    process = player.start(player.images + ["--smoke-window", "6"], here, env, program)
    window = find_window(SMOKE_CAPTION)
    shots = []
    if check(window is not None, "a window with the smoke caption"):
        shots = screenshots_of_picture(window[0], os.path.join(here, "window.xwd"), process)
    out, err = process.communicate(timeout=120)
    out, err = out.replace("\r", ""), err.replace("\r", "")
    check(process.returncode == 0, "status %d, %s" % (process.returncode, err))
    summary = summary_of(out)
    check(summary.get("buffered_presentations", 0) > 0 and summary.get("painted_frames", 0) > 0,
          "pictures painted with GDI")
    check(summary.get("gpu_presents") == 0, "no Direct3D presents")
    check(summary.get("audio_submitted_frames", 0) > 0, "the window run plays sound")
    check(not any(line.startswith("Presentation: Direct3D 11") for line in out.splitlines()),
          "no Direct3D line")
    if force_gdi:
        check("GPU" not in err, "no Direct3D attempt: %r" % err)
    else:
        check(GPU_FALLBACK in err.splitlines(), "the fallback line: %r" % err)
    if check(shots, "a screenshot of the window showing a picture"):
        check(all((shot[0], shot[1]) == (1000, 740) for shot in shots),
              "a client area of 1000 x 740")
        check_screenshots(shots, read_bitmap(os.path.join(here, "native-frame.bmp")))

    if force_gdi:  # the same program without the library beside it
        alone = player.folder(name + "/alone")
        shutil.copy(player.exe, alone)
        status, out, err = player.run(player.images + ["--smoke-window", "1"], here,
                                      env, os.path.join("..", "alone", os.path.basename(player.exe)))
        check(status == 3 and err.endswith("SDL3.dll is missing beside the native executable\n"),
              "without the library: status %d, %r" % (status, err))


def check_audio(player):
    here = player.folder("audio")
    status, out, err = player.run(player.images + ["--smoke-audio", "6"], here)
    check(status == 0, "status %d, %s" % (status, err))
    summary = summary_of(out)
    seconds = summary.get("seconds", 0)
    submitted = summary.get("audio_submitted_frames", 0)
    # Past 500 ms of queue the output drops sound until the queue is back at 80 ms, and says how
    # much: the null sink plays its first second slowly, and a busy machine can slow it again.
    dropped_ms = sum(int(ms) for ms in re.findall(
        r"^Audio output: dropped (\d+) ms after the queue passed 500 ms$", err, re.M))
    fed = submitted + 44100 * dropped_ms // 1000
    check(submitted > 0 and 44100 * (seconds - 1.0) <= fed <= 44100 * (seconds + 0.2),
          "%d frames submitted and %d ms dropped in %.2f s" % (submitted, dropped_ms, seconds))
    check(summary.get("painted_frames") == 0, "no window")


def write_launcher_records(path, seconds):
    """The launcher: player 1 holds right for `seconds`, then quits. Records are replaced
    atomically every 20 ms, each with a new sequence number."""
    sequence = 0
    end = time.time() + seconds
    while True:
        sequence += 1
        quit_run = time.time() >= end
        with open(path + ".new", "w") as file:
            file.write("%d %d 0 0 0 %d\n" % (sequence, 0 if quit_run else 8, int(quit_run)))
        os.replace(path + ".new", path)
        if quit_run:
            return
        time.sleep(0.02)


def check_launcher(player):
    here = player.folder("launcher")
    records = os.path.join(here, "input.txt")
    process = player.start(player.images, here, {"VELMORA_INPUT_FILE": records})
    window = find_window(LAUNCHER_CAPTION)
    if check(window is not None, "a window with the launcher caption"):
        # The window opens early in the start-up; a picture shows that the game runs.
        screenshot_of_picture(window[0], os.path.join(here, "window.xwd"), process)
    writer = subprocess.Popen([sys.executable, __file__, "write-launcher", records, "2"])
    out, err = process.communicate(timeout=120)
    out, err = out.replace("\r", ""), err.replace("\r", "")
    writer.wait(timeout=30)
    check(process.returncode == 0, "the quit record ends the run cleanly: %d, %s"
          % (process.returncode, err))
    summary = summary_of(out)
    if not check(summary.get("input_packets", 0) > 10, "records accepted"):
        return
    workram = open(os.path.join(here, "native-workram.bin"), "rb").read()
    x, y = struct.unpack_from(">II", workram, PLAYER_XY)
    note("player at (%d, %d) after %d records" % (x, y, summary.get("input_packets", 0)))
    check(x > 152 and y == 96, "the player walked right from (152, 96)")


def check_keyboard(player):
    """A normal window run: the keyboard reaches the demo, Escape ends the run cleanly."""
    folder = player.with_stand_in("keyboard")
    process = player.start(player.images, folder,
                           program=os.path.join(folder, os.path.basename(player.exe)))
    window = find_window(GAME_CAPTION)
    if check(window is not None, "a window with the game's caption"):
        screenshot_of_picture(window[0], os.path.join(folder, "window.xwd"), process)
        subprocess.run(["xdotool", "keydown", "--window", window[0], "Right"], check=True)
        time.sleep(1.5)
        subprocess.run(["xdotool", "keyup", "--window", window[0], "Right"], check=True)
        subprocess.run(["xdotool", "key", "--window", window[0], "Escape"], check=True)
    out, err = process.communicate(timeout=120)
    out, err = out.replace("\r", ""), err.replace("\r", "")
    check(process.returncode == 0, "Escape ends the run cleanly: %d, %s"
          % (process.returncode, err))
    if not summary_of(out):
        return
    workram = open(os.path.join(folder, "native-workram.bin"), "rb").read()
    x, y = struct.unpack_from(">II", workram, PLAYER_XY)
    note("player at (%d, %d)" % (x, y))
    check(x > 152 and y == 96, "the right arrow walked the player right from (152, 96)")


def main():
    if sys.argv[1:2] == ["write-launcher"]:
        write_launcher_records(sys.argv[2], float(sys.argv[3]))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--player", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--images", required=True)
    parser.add_argument("--scratch", required=True)
    options = parser.parse_args()
    player = Player(options)
    cases = {
        "errors": check_errors,
        "smoke": check_smoke,
        "replay": check_replay,
        "window-gdi": lambda p: check_window(p, True),
        "window-gpu": lambda p: check_window(p, False),
        "audio": check_audio,
        "launcher": check_launcher,
        "keyboard": check_keyboard,
    }
    cases[options.case](player)
    print("%s: %d failed checks" % (options.case, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
