#!/usr/bin/env python3
"""Runs of the whole player under Wine on the demo images, each in a scratch folder of its own.

usage: player_e2e.py CASE --player EXE --stand-in DLL --images DIR --failing-run EXE
                      --failing-eprom FILE --board DIR --scratch DIR

Cases: errors, smoke, replay (reads the smoke case's folder), window-gdi, window-gpu, audio,
launcher, keyboard, failing-run, trace-files, unwritable. tests/app/CMakeLists.txt gives each the
servers it needs (scripts/run-with.sh): the cases with a window an X server, those with sound a
null sink.
The failing-run case runs the player's process entry linked with the profile of
guest/tests/failing_run, on that EPROM and the board's other three images.
"""
import argparse
import cmath
import ctypes
import json
import math
import os
import re
import shutil
import stat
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
        self.failing_run = os.path.abspath(options.failing_run)
        self.failing_images = [os.path.abspath(options.failing_eprom)] + [
            os.path.join(os.path.abspath(options.board), name)
            for name in ("bios.bin", "cartridge.bin", "resident.bin")]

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


def check_unwritable(player):
    """Files the player cannot write whole: where the work RAM dump goes a directory stands, and
    the sound RAM dump's name is a link to /dev/full, a full disk. Each costs one line naming it,
    what stood there is left alone, and the smoke run still ends with status 0 and its summary.
    The replay's picture is its one product: not written, the replay fails naming it. A
    hexadecimal smoke duration is not read as one."""
    here = player.folder("unwritable")
    workram = os.path.join(here, "native-workram.bin")
    soundram = os.path.join(here, "native-soundram.bin")
    os.makedirs(workram)
    os.symlink("/dev/full", soundram)
    status, out, err = player.run(player.images + ["--smoke", "1"], here)
    check(status == 0, "status %d, %s" % (status, err))
    summary_of(out)
    check(err == "Cannot write native-workram.bin\nCannot write native-soundram.bin\n",
          "one line for each file not written: %r" % err)
    check(os.path.isdir(workram) and os.path.islink(soundram) and
          stat.S_ISCHR(os.stat("/dev/full").st_mode), "the directory, the link and the device stay")
    check(os.path.getsize(os.path.join(here, "native-scsp.bin")) == 4096,
          "the files after them are written")

    picture = open(os.path.join(here, "native-frame.bmp"), "rb").read()
    os.makedirs(os.path.join(here, "native-replayed-frame.bmp"))
    status, out, err = player.run(["--replay"], here)
    check(status == 3 and out == "" and err == "Cannot write native-replayed-frame.bmp\n",
          "replay: status %d, %r %r" % (status, out, err))
    check(open(os.path.join(here, "native-frame.bmp"), "rb").read() == picture,
          "the failed replay writes no picture of its own")

    missing = ["missing-eprom.bin", "missing-bios.bin", "missing-cart.bin", "missing-res.bin"]
    status, out, err = player.run(missing + ["--smoke", "0x10"], here)
    check(status == 3 and err == "Invalid smoke duration\n",
          "0x10 seconds: status %d, %r" % (status, err))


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


# guest/tests/failing_run/eprom.s: the store that fails, at 0x06004130, after 60 V-blank starts
# of a magenta back screen; the 68000 never runs.
FAILING_RUN_ERROR = "Native data write service pending at 0x5800000 at main PC 100679984 sound PC 0"
FAILING_RUN_COLOUR = 0xFF00FF
CRASH_DUMP_FILES = dict(DUMP_FILES, **{"native-scsp.bin": 4096, "native-workram.bin": 1 << 20,
                                       "native-player-stores.txt": 0})
# The phase profiles of the three host threads, in the order the player writes them, and the
# phases each thread times (the others stay 0 in its file).
STALL_FILES = [("native-host-stalls.csv", {"messages", "controllers", "frame_result", "gpu"}),
               ("native-game-stalls.csv", {"audio_output", "core"}),
               ("native-input-file-stalls.csv", {"input_file"})]
PHASES = ["messages", "audio_output", "input_file", "controllers", "frame_result", "gpu", "core"]
# The files of the trace variables, with their headers.
TRACE_CSV_FILES = {
    "native-video-frames.csv": "sequence,game_ns,video_mode,layers,black_fraction,main_pc",
    "native-performance-frames.csv": "host_ns,sequence,game_ns,draw_lists,compose_ms,filter_ms,"
                                     "queue_ms,submit_ms,core_max_ms,motion_fraction,source_frame",
    "native-performance-paints.csv": "host_ns,sequence,paint_ms,frame_age_ms",
    "native-input-reads.csv": "host_ms,game_ns,kind,port,value",
}
DXGI_FRAMES = "native-dxgi-frames.csv"
GPU_CAPTURE = ("native-vdp1-source.bin", 524_288)
TRACE_VARIABLES = {name: "1" for name in ("VELMORA_PERF_TRACE", "VELMORA_VIDEO_TRACE",
                                          "VELMORA_INPUT_TRACE", "VELMORA_GPU_CAPTURE")}


class WriteOrder:
    """The names of the files of one folder in the order they are closed after writing (Linux
    inotify, which sees Wine's files as any other), so that a run can be checked for the order
    it writes its files in."""
    CLOSE_WRITE = 0x8
    EVENT = struct.Struct("iIII")  # watch, mask, cookie, name length; then the name

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(), self.CLOSE_WRITE) < 0:
            raise OSError(ctypes.get_errno(), "inotify on " + folder)

    def names(self):
        data = b""
        while True:
            try:
                data += os.read(self.fd, 1 << 16)
            except BlockingIOError:
                break
        os.close(self.fd)
        names, offset = [], 0
        while offset < len(data):
            length = self.EVENT.unpack_from(data, offset)[3]
            start = offset + self.EVENT.size
            names.append(data[start:start + length].rstrip(b"\0").decode())
            offset = start + length
        return names


def check_in_order(written, names):
    """Each of `names` was first written after the one before it."""
    positions = [written.index(name) if name in written else -1 for name in names]
    check(-1 not in positions and positions == sorted(positions),
          "written in the order %s: %s" % (names, [n for n in written if n in names]))


def check_stall_files(here, what):
    """The three phase profiles: the header, any stall rows (8 ms or more), then one maximum row
    per phase in table order, non-zero only for the phases of the file's own thread."""
    maxima = {}
    for name, own in STALL_FILES:
        path = os.path.join(here, name)
        if not check(os.path.exists(path), "%s: %s" % (what, name)):
            continue
        lines = open(path).read().splitlines()
        check(lines[:1] == ["kind,phase,host_ns,milliseconds"], "%s: %s's header" % (what, name))
        rows = [line.split(",") for line in lines[1:]]
        stalls = [row for row in rows if row[0] == "stall"]
        check(all(len(row) == 4 and row[1] in PHASES and float(row[3]) >= 8 for row in stalls),
              "%s: %s's stall rows %s" % (what, name, stalls))
        tail = rows[len(stalls):]
        check([row[:3] for row in tail] == [["maximum", phase, "0"] for phase in PHASES],
              "%s: %s's seven maximum rows after the stalls" % (what, name))
        maxima[name] = {row[1]: float(row[3]) for row in tail if len(row) == 4}
        others = {phase: ms for phase, ms in maxima[name].items() if phase not in own and ms}
        check(not others, "%s: %s times only its own thread's phases: %s" % (what, name, others))
    game = maxima.get("native-game-stalls.csv", {})
    check(game.get("core", 0) > 0, "%s: the game thread timed its core steps" % what)
    return maxima


def check_failing_run(player):
    """A run whose game fails a second after start-up, with the phase profiles on: status 3 and
    the game thread's message, no summary line; the crash dump, then the three phase profiles,
    then the last picture and the recording that the top-level handler saves; none of the files
    of a clean end."""
    here = player.folder("failing-run")
    order = WriteOrder(here)
    status, out, err = player.run(player.failing_images + ["--smoke", "30"], here,
                                  {"VELMORA_PERF_TRACE": "1"}, program=player.failing_run)
    written = order.names()
    check(status == 3 and err == FAILING_RUN_ERROR + "\n",
          "the game thread's failure: status %d, %r" % (status, err))
    check(not any(line.startswith("{") for line in out.splitlines()), "no summary line")

    for name, size in CRASH_DUMP_FILES.items():
        path = os.path.join(here, name)
        check(os.path.exists(path) and os.path.getsize(path) == size,
              "crash dump %s of %d bytes" % (name, size))
    trace = os.path.join(here, "native-player-trace.txt")
    check(os.path.exists(trace) and open(trace).read().startswith("PC=6004130 R0="),
          "the crash dump's registers stop at the failing store")
    check_stall_files(here, "failed run")
    check_in_order(written, ["native-workram.bin"] + [name for name, _ in STALL_FILES] +
                   ["native-frame.bmp", "native-audio.wav"])

    picture = os.path.join(here, "native-frame.bmp")
    if check(os.path.exists(picture), "the last picture saved"):
        width, height, pixels = read_bitmap(picture)
        check((width, height) == (320, 224) and set(pixels) == {FAILING_RUN_COLOUR},
              "the last picture is the game's magenta screen")
    sound = os.path.join(here, "native-audio.wav")
    if check(os.path.exists(sound), "the recording saved"):
        channels, rate, samples = read_wave(sound)
        frames = len(samples) // 2
        check(channels == 2 and rate == 44100 and 0.9 * 44100 <= frames <= 30 * 44100,
              "the recording holds the second before the failure (%d frames)" % frames)
    for name in ("native-frame-gates.txt", "native-soundram.bin"):
        check(not os.path.exists(os.path.join(here, name)), "no %s after a failed run" % name)


def csv_rows(path, header, what):
    """The data rows of a CSV file after its header, each with the header's field count."""
    lines = open(path).read().splitlines()
    check(lines[:1] == [header], "%s's header: %r" % (what, lines[:1]))
    rows = [line.split(",") for line in lines[1:]]
    check(all(len(row) == header.count(",") + 1 for row in rows),
          "%s's rows have %d fields" % (what, header.count(",") + 1))
    return rows


def check_trace_files(player):
    """The diagnostic files of the trace variables: a window run with them all, and a headless
    run without them, which leaves none of those files."""
    player.with_stand_in("trace-files/bin")
    here = player.folder("trace-files/run")
    program = os.path.join("..", "bin", os.path.basename(player.exe))
    status, out, err = player.run(player.images + ["--smoke-window", "2"], here, TRACE_VARIABLES,
                                  program)
    check(status == 0, "status %d, %s" % (status, err))
    summary = summary_of(out)
    rows = {}
    for name, header in TRACE_CSV_FILES.items():
        path = os.path.join(here, name)
        if check(os.path.exists(path), "with the variables: %s" % name):
            rows[name] = csv_rows(path, header, name)
    presented, painted = summary.get("presented_frames", 0), summary.get("painted_frames", 0)
    check(presented > 0 and painted > 0, "pictures shown and painted")
    for name in ("native-video-frames.csv", "native-performance-frames.csv"):
        check(len(rows.get(name, [])) == presented,
              "%s: one row per picture taken (%d)" % (name, presented))
    check(len(rows.get("native-performance-paints.csv", [])) == painted,
          "one paint row per paint (%d)" % painted)
    reads = rows.get("native-input-reads.csv", [])
    check(reads and all(row[2] == "read" and row[3] in ("1", "3", "5", "9", "11") for row in reads),
          "the game's contact reads")
    # Wine 8 has no IDXGISwapChain2, so the Direct3D presenter never starts here, and the DXGI
    # file, made only with that presenter in use at start-up, cannot be seen: what this run can
    # check is that the fallback happened and the file is not made without the presenter.
    check(GPU_FALLBACK in err.splitlines(), "the Direct3D presenter fell back to GDI")
    check(not os.path.exists(os.path.join(here, DXGI_FRAMES)), "no %s with GDI" % DXGI_FRAMES)
    name, size = GPU_CAPTURE
    path = os.path.join(here, name)
    check(os.path.exists(path) and os.path.getsize(path) == size and
          any(open(path, "rb").read()), "%s: the VDP1 memory, %d bytes" % (name, size))
    maxima = check_stall_files(here, "window run")
    check(maxima.get("native-host-stalls.csv", {}).get("controllers", 0) > 0,
          "the UI thread timed its controller polls")

    plain = player.folder("trace-files/plain")
    status, out, err = player.run(player.images + ["--smoke", "1"], plain)
    check(status == 0, "without the variables: status %d, %s" % (status, err))
    left = sorted(set(os.listdir(plain)) & (set(TRACE_CSV_FILES) | {DXGI_FRAMES, GPU_CAPTURE[0]} |
                                            {name for name, _ in STALL_FILES}))
    check(not left, "without the variables none of their files: %s" % left)


def main():
    if sys.argv[1:2] == ["write-launcher"]:
        write_launcher_records(sys.argv[2], float(sys.argv[3]))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--player", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--images", required=True)
    parser.add_argument("--failing-run", required=True)
    parser.add_argument("--failing-eprom", required=True)
    parser.add_argument("--board", required=True)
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
        "failing-run": check_failing_run,
        "trace-files": check_trace_files,
        "unwritable": check_unwritable,
    }
    cases[options.case](player)
    print("%s: %d failed checks" % (options.case, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
