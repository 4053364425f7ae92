#!/usr/bin/env bash
# Every translation file is whole: lupdate over the sources finds no text it lacks and none it
# holds in vain, lrelease finds nothing unfinished, and each translation keeps its source's
# placeholders (%1, %2, ...) and the dialogs' filter fields ("|").
set -u
LUPDATE="${LUPDATE:?set LUPDATE}" LRELEASE="${LRELEASE:?set LRELEASE}" ROOT="${ROOT:?set ROOT}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
for ts in "$ROOT"/data/translations/*.ts; do
  name="${ts##*/}"
  cp "$ts" "$TMP/$name"
  "$LUPDATE" "$ROOT/src" -ts "$TMP/$name" -no-obsolete -locations none >"$TMP/lupdate.log" 2>&1 || fail "$name: lupdate: $(cat "$TMP/lupdate.log")"
  cmp -s "$ts" "$TMP/$name" || fail "$name: not in step with the sources (update_translations): $(diff "$ts" "$TMP/$name" | head -20)"
  "$LRELEASE" "$ts" -qm "$TMP/out.qm" >"$TMP/lrelease.log" 2>&1 || fail "$name: lrelease: $(cat "$TMP/lrelease.log")"
  grep -q " 0 unfinished)" "$TMP/lrelease.log" && ! grep -q "Ignored" "$TMP/lrelease.log" \
    || fail "$name: unfinished or untranslated texts: $(cat "$TMP/lrelease.log")"
  python3 - "$ts" <<'PY' || failed=1
import re, sys, xml.etree.ElementTree as ET
bad = 0
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    for message in context.iter("message"):
        source = message.findtext("source") or ""
        translation = message.findtext("translation") or ""
        for what, pattern in (("placeholders", r"%\d"), ("filter fields", r"\|")):
            if sorted(re.findall(pattern, source)) != sorted(re.findall(pattern, translation)):
                print("FAIL: %s: %s differ: %r -> %r" % (context.findtext("name"), what, source, translation), file=sys.stderr)
                bad = 1
sys.exit(bad)
PY
  echo "checked $name"
done
exit $failed
