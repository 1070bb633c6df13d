#!/usr/bin/python3
"""The web page in a real browser: headless Chromium driven by selenium.

Keys go in as the browser's own key events (DevTools Input.dispatchKeyEvent,
by KeyboardEvent.code); the canvas is compared dot for dot with the script
runner's screenshots of the same keys; drive A: is checked across a reload,
and files go up and come down through the page's buttons.

Environment: VELKOR_BINARY (the native velkor), VELKOR_PAGE (build-web/page).
Exits 77 (skipped) when Chromium, its driver, selenium or the page is missing.
Usage: page_test.py [unittest names...]
"""

import base64
import functools
import http.server
import io
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIP = 77
CHROMIUM = shutil.which('chromium') or '/usr/bin/chromium'
CHROMEDRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'
VELKOR = os.environ.get('VELKOR_BINARY', '')
PAGE = os.environ.get('VELKOR_PAGE', '')


def missing():
    for path, what in ((CHROMIUM, 'chromium'), (CHROMEDRIVER, 'chromium-driver'), (VELKOR, 'velkor'),
                       (os.path.join(PAGE, 'velkor.wasm'), 'the web page (./web.sh)')):
        if not path or not os.path.exists(path):
            return what
    try:
        import selenium  # noqa: F401
        import PIL  # noqa: F401
    except ImportError as error:
        return str(error)
    return None


# Script key names and typed characters as browser keys: KeyboardEvent.code
# and key.
NAMED = {
    'ESC': ('Escape', 'Escape'), 'RETURN': ('Enter', 'Enter'), 'SPACE': ('Space', ' '),
    'CTRL': ('ControlLeft', 'Control'), 'SHIFT': ('ShiftLeft', 'Shift'), 'BS': ('Backspace', 'Backspace'),
    'F5': ('F5', 'F5'), 'F11': ('F11', 'F11'), 'F12': ('F12', 'F12'), '.': ('Period', '.'),
}
MODIFIER_BITS = {'ControlLeft': 2, 'ShiftLeft': 8}


def browser_key(name):
    if name in NAMED:
        return NAMED[name]
    if len(name) == 1 and name.isalpha():
        return ('Key' + name.upper(), name.lower())
    if len(name) == 1 and name.isdigit():
        return ('Digit' + name, name)
    if len(name) == 3 and name.startswith('KP') and name[2].isdigit():
        return ('Numpad' + name[2], name[2])
    raise ValueError(name)


def script_text(steps):
    """The key script of steps: ('key', names...), ('press', name),
    ('release', name), ('type', text)."""
    lines = []
    for step in steps:
        lines.append(' '.join(step))
    return '\n'.join(lines) + '\n'


# Phases of the blinking cursors: the page is compared with the runner's
# picture at each of these frames after the script's end.
PHASE_WAITS = 64


def native_pictures(steps, folder, extra_args=()):
    """The runner's pictures at the end of the steps, one for each frame of
    a blink cycle, as RGB bytes; the run's files stay in folder."""
    from PIL import Image
    script = script_text(steps) + ''.join('shot shot%02d.png\nwait 1\n' % i for i in range(PHASE_WAITS))
    with open(os.path.join(folder, 'steps.vks'), 'w') as out:
        out.write(script)
    subprocess.run([VELKOR, '--script', 'steps.vks', *extra_args], cwd=folder, check=True)
    pictures = set()
    for i in range(PHASE_WAITS):
        path = os.path.join(folder, 'shot%02d.png' % i)
        pictures.add(Image.open(path).convert('RGB').tobytes())
        os.remove(path)
    os.remove(os.path.join(folder, 'steps.vks'))
    return pictures


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Browser:
    """Chromium on a page served from 127.0.0.1, with a fresh profile."""

    def __init__(self, downloads):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        handler = functools.partial(QuietHandler, directory=PAGE)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix='velkor-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--user-data-dir=' + self.profile,
                 '--window-size=1280,800']
        if os.geteuid() == 0:
            flags.append('--no-sandbox')
        for flag in flags:
            options.add_argument(flag)
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.execute_cdp_cmd('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
        self.modifiers = 0

    def close(self):
        self.driver.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, query=''):
        self.driver.get(self.url + query)
        self.wait_for('window.velkorPage && window.velkorPage.started && window.velkorPage.firstPicture !== null')
        self.settle()

    def reload(self):
        self.driver.refresh()
        self.wait_for('window.velkorPage && window.velkorPage.started && window.velkorPage.firstPicture !== null')
        self.settle()

    def wait_for(self, condition, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.driver.execute_script('return !!(' + condition + ')'):
                return
            time.sleep(0.02)
        raise AssertionError('timed out waiting for ' + condition)

    def settle(self):
        # The program has answered and waits: a few frames with no change.
        time.sleep(0.25)

    def key_event(self, name, down):
        code, key = browser_key(name)
        if down:
            self.modifiers |= MODIFIER_BITS.get(code, 0)
        event = {'type': 'rawKeyDown' if down else 'keyUp', 'code': code, 'key': key,
                 'modifiers': self.modifiers}
        if not down:
            self.modifiers &= ~MODIFIER_BITS.get(code, 0)
        self.driver.execute_cdp_cmd('Input.dispatchKeyEvent', event)

    def ready_for_next_step(self):
        # As the script runner plays its next step: once the program waits
        # for a key with an empty key buffer, every key sent taken in.
        self.wait_for('window.velkorPage.keyWaitTaken >= window.velkorPage.eventsSent && !window.velkorPage.feeding')

    def hold(self):
        # A key step lets its key go two frames after pressing it.
        time.sleep(2 / 56.42)

    def play(self, steps):
        for step in steps:
            if step[0] == 'key':
                for name in step[1:]:
                    self.key_event(name, True)
                    self.hold()
                    self.key_event(name, False)
                    self.ready_for_next_step()
            elif step[0] in ('press', 'release'):
                self.key_event(step[1], step[0] == 'press')
                self.ready_for_next_step()
            elif step[0] in ('undo', 'redo'):
                # CTRL+SHIFT+F11 and CTRL+SHIFT+F12, as in the window.
                key = 'F11' if step[0] == 'undo' else 'F12'
                self.key_event('CTRL', True)
                self.key_event('SHIFT', True)
                self.key_event(key, True)
                self.key_event(key, False)
                self.key_event('SHIFT', False)
                self.key_event('CTRL', False)
                self.ready_for_next_step()
            elif step[0] == 'type':
                for char in step[1]:
                    shift = char.isalpha() and char.isupper()
                    if shift:
                        self.key_event('SHIFT', True)
                    self.key_event(char, True)
                    self.hold()
                    self.key_event(char, False)
                    if shift:
                        self.key_event('SHIFT', False)
                    self.ready_for_next_step()
        self.settle()

    def mouse(self, points, right=False):
        """A press at the first picture dot, moves through the others, and
        the release at the last, as the page's own mouse events."""
        box = self.driver.execute_script(
            'const b = document.getElementById("picture").getBoundingClientRect();'
            'return [b.left, b.top, b.width, b.height]')

        def place(x, y):
            return box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 400

        button = 'right' if right else 'left'
        events = [('mousePressed', points[0])] + [('mouseMoved', p) for p in points[1:]]
        events.append(('mouseReleased', points[-1]))
        for kind, (x, y) in events:
            px, py = place(x, y)
            event = {'type': kind, 'x': px, 'y': py, 'button': button, 'clickCount': 1}
            if kind == 'mouseMoved':
                event['buttons'] = 2 if right else 1
            self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', event)
            time.sleep(0.03)
        # The planned keys played, as the runner's step.
        self.ready_for_next_step()

    def canvas(self):
        from PIL import Image
        url = self.driver.execute_script('return document.getElementById("picture").toDataURL("image/png")')
        data = base64.b64decode(url.split(',', 1)[1])
        return Image.open(io.BytesIO(data)).convert('RGB').tobytes()

    def drive_file(self, name):
        encoded = self.driver.execute_script(
            'const b = Module.FS.readFile("/A/" + arguments[0]); let s = "";'
            'for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));'
            'return btoa(s);', name)
        return base64.b64decode(encoded)

    def drive_names(self):
        return self.driver.execute_script(
            'return Module.FS.readdir("/A").filter(n => n !== "." && n !== "..").sort()')

    def synced(self):
        self.wait_for('window.velkorPage.syncs > 0 && !window.velkorPage.syncing')


# The README's example: a short diagonal in slot 1, its data made and saved
# as PAT1.DAT.
README_EXAMPLE = [
    ('key', 'E'), ('press', 'SPACE'), ('key', 'KP3', 'KP3', 'KP3'), ('release', 'SPACE'),
    ('press', 'CTRL'), ('key', 'F'), ('release', 'CTRL'), ('key', 'ESC'), ('key', 'S'), ('type', 'PAT1.DAT'),
    ('key', 'RETURN'),
]


def wait_for_file(path, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + '.crdownload'):
            with open(path, 'rb') as f:
                return f.read()
        time.sleep(0.05)
    raise AssertionError('no download ' + path)


class PageTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='velkor-web-')
        self.downloads = os.path.join(self.work, 'downloads')
        self.native = os.path.join(self.work, 'native')
        os.mkdir(self.downloads)
        os.mkdir(self.native)
        self.browser = Browser(self.downloads)

    def tearDown(self):
        self.browser.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def assertShows(self, pictures, what, seconds=3):
        # The last answer reaches the canvas a moment after the key wait
        # begins; a loaded machine may take a while.
        deadline = time.monotonic() + seconds
        shown = self.browser.canvas()
        while shown not in pictures and time.monotonic() < deadline:
            time.sleep(0.1)
            shown = self.browser.canvas()
        if shown in pictures:
            return
        from PIL import Image
        kept = os.path.join(tempfile.gettempdir(), 'velkor-web-failed-%s.png' % what)
        Image.frombytes('RGB', (640, 400), shown).save(kept)
        self.fail('the canvas (%s, kept in %s) is none of the script runner\'s pictures' % (what, kept))

    def test_readme_example_shows_the_runners_picture_and_saves_the_same_file(self):
        pictures = native_pictures(README_EXAMPLE, self.native)
        self.browser.open()
        self.browser.play(README_EXAMPLE)
        self.assertShows(pictures, 'readme')
        self.browser.synced()
        with open(os.path.join(self.native, 'PAT1.DAT'), 'rb') as f:
            self.assertEqual(self.browser.drive_file('PAT1.DAT'), f.read())

    def test_drive_a_keeps_the_save_across_a_reload_and_loads_it(self):
        self.browser.open()
        self.browser.play(README_EXAMPLE)
        self.browser.synced()
        self.browser.reload()
        self.assertIn('PAT1.DAT', self.browser.drive_names())
        # The native run saves the file first, then loads it in a new run.
        native_pictures(README_EXAMPLE, self.native)
        load = [('key', 'L'), ('type', 'PAT1.DAT'), ('key', 'RETURN'), ('key', 'E')]
        pictures = native_pictures(load, self.native)
        self.browser.play(load)
        self.assertShows(pictures, 'loaded')

    def test_upload_and_download_keep_the_bytes_and_export_matches_velkor_export(self):
        native_pictures(README_EXAMPLE, self.native)
        source = os.path.join(self.native, 'PAT1.DAT')
        upload = os.path.join(self.work, 'UP.DAT')
        shutil.copy(source, upload)
        self.browser.open()
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import Select
        self.browser.driver.find_element(By.ID, 'upload').send_keys(upload)
        self.browser.wait_for('window.velkorPage.syncs > 0 && !window.velkorPage.syncing')
        with open(source, 'rb') as f:
            expected = f.read()
        self.assertEqual(self.browser.drive_file('UP.DAT'), expected)
        Select(self.browser.driver.find_element(By.ID, 'files')).select_by_value('UP.DAT')
        self.browser.driver.find_element(By.ID, 'download').click()
        self.assertEqual(wait_for_file(os.path.join(self.downloads, 'UP.DAT')), expected)
        # Export in the editor's size and format at start: velkor export's defaults.
        for button, name in (('export-png', 'UP.png'), ('export-c', 'UP.c')):
            self.browser.driver.find_element(By.ID, button).click()
            exported = wait_for_file(os.path.join(self.downloads, name))
            subprocess.run([VELKOR, 'export', 'PAT1.DAT', '-o', name], cwd=self.native, check=True)
            with open(os.path.join(self.native, name), 'rb') as f:
                native = f.read()
            if name.endswith('.c'):
                # The C source names its input file.
                native = native.replace(b'PAT1', b'UP')
            self.assertEqual(exported, native, name)

    def test_sixteen_colours_show_the_runners_picture(self):
        steps = [('key', 'E'), ('press', 'SPACE'), ('key', 'KP3', 'KP3', 'KP6'), ('release', 'SPACE')]
        pictures = native_pictures(steps, self.native, ('--colours', '16'))
        self.browser.open('?colours=16')
        self.browser.play(steps)
        self.assertShows(pictures, 'sixteen')

    def test_undo_and_redo_keys_give_the_runners_undo_and_redo(self):
        # Two strokes, then CTRL+SHIFT+F11 (undo) and CTRL+SHIFT+F12 (redo) as the
        # runner's undo and redo lines.
        drawn = [('key', 'E'), ('press', 'SPACE'), ('key', 'KP3', 'KP3'), ('release', 'SPACE'), ('key', 'KP6'),
                 ('press', 'SPACE'), ('key', 'KP2'), ('release', 'SPACE')]
        self.browser.open()
        played = []
        for steps, what in ((drawn + [('undo',)], 'undone'), ([('redo',)], 'redone'),
                            ([('undo',), ('undo',)], 'both-undone')):
            played += steps
            pictures = native_pictures(played, self.native)
            self.browser.play(steps)
            self.assertShows(pictures, what)
        self.assertEqual(self.browser.driver.find_element('id', 'undo').text, 'UNDO 0')
        self.assertEqual(self.browser.driver.find_element('id', 'redo').text, 'REDO 2')

    def test_mouse_click_and_drag_paint_as_the_runners_click_and_drag(self):
        self.browser.open()
        self.browser.play([('key', 'E')])
        # Dots inside grid cells, away from their edges, which the browser's
        # whole-pixel pointer could miss when the picture is scaled.
        self.browser.mouse([(100, 100)])
        self.browser.mouse([(45, 205), (125, 205), (301, 205)])
        self.browser.mouse([(205, 61), (205, 149)], right=True)
        steps = [('key', 'E'), ('click', '100', '100'), ('drag', '45', '205', '301', '205'),
                 ('drag', '205', '61', '205', '149', 'right')]
        pictures = native_pictures(steps, self.native)
        self.assertShows(pictures, 'mouse', seconds=10)

    def test_browser_shortcuts_reach_the_program(self):
        # CTRL+R and F5 would reload, CTRL+F find, Backspace go back: the
        # page stays, and the keys reach the program as its keys.
        self.browser.open()
        self.browser.driver.execute_script('window.velkorMarker = 1')
        steps = [('press', 'CTRL'), ('key', 'R', 'F'), ('release', 'CTRL'), ('key', 'F5', 'BS')]
        pictures = native_pictures(steps, self.native)
        self.browser.play(steps)
        self.assertEqual(self.browser.driver.execute_script('return window.velkorMarker'), 1)
        self.assertShows(pictures, 'shortcuts')


if __name__ == '__main__':
    reason = missing()
    if reason:
        print('skipped: missing ' + reason)
        sys.exit(SKIP)
    sys.argv[1:] = [('PageTest.' + name if '.' not in name else name) for name in sys.argv[1:]]
    unittest.main(verbosity=2)
