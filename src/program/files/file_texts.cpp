// The file commands' texts, kept readable here and converted to Shift-JIS
// once, the first time a command needs them.
#include "core/console_codes.h"
#include "machine/sjis.h"
#include "private/file_internal.h"

namespace velkor::files {

namespace {

// Builds the whole set of message texts in one FileTexts, which Texts keeps in a static and hands
// out by reference for the rest of the run. IsYes reads its kana byte from the same set.
FileTexts MakeTexts() {
  using pc98::Utf8ToSjis;
  FileTexts t;
  t.size_before = Utf8ToSjis("編集データは ");
  t.size_after = Utf8ToSjis(" バイトです。");
  // Three visible characters and the 18 of the label fill columns 1 to 21, so typing starts at
  // column 22, the name editor's kFieldColumn. The kill prompt has the same length.
  t.save_prompt = Join("\x1b[21;33m  *\x1b[22;36m SAVE FILE NAME = \x1b[K\x1b[23;37m\a", kShowCursor);
  t.kill_prompt = Join("\x1b[21;33m  *\x1b[22;36m KILL FILE NAME = \x1b[K\x1b[23;37m\a", kShowCursor);
  t.file_exists = Utf8ToSjis("    同じﾌｧｲﾙが有ります｡継続しますか Y-N?");
  t.disk_full = Utf8ToSjis("    ディスクが､一杯です。!!");
  t.save_error = Utf8ToSjis("    セーブ　エラー !!    ディスクが､一杯です。!!");
  t.done = Utf8ToSjis("    実行終了");
  t.no_file_notice = Utf8ToSjis("\a\x1b[3;1H\x1b[0J\x1b[23;37mファイルが有りません");
  t.kill_not_found = Utf8ToSjis("    ファイルが有りません !!");
  t.kill_confirm = Utf8ToSjis(Join("\x1b[21;33m    ファイル確認 OK Y-N ?\x1b[23;37m", kHideCursor));
  t.kill_error = Utf8ToSjis("    KILL エラー！！実行をキャンセルしました｡");
  t.kill_cancelled = Utf8ToSjis(Join("\x1b[21;33m    キャンセル　!!\x1b[23;37m", kHideCursor));
  t.not_ready = Utf8ToSjis(Join("\a", kHideCursor, "\x1b[23;37m* ディスクがセットされていません。"));
  t.entry_tail = Utf8ToSjis("　   ");
  t.free_tail = Utf8ToSjis("　バイト　フリー");
  // Half-width kana take a single byte in Shift-JIS, so the first byte is the whole character. It
  // shares the Y key on a Japanese keyboard.
  t.kana_yes = static_cast<std::uint8_t>(Utf8ToSjis("ﾝ")[0]);
  return t;
}

}  // namespace

const FileTexts& Texts() {
  static const FileTexts texts = MakeTexts();
  return texts;
}

bool IsYes(std::uint8_t c) { return c == 'Y' || c == 'y' || c == Texts().kana_yes; }

}  // namespace velkor::files
