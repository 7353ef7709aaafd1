#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not use, or Qt outside the
# Qt layers. The allowed layers follow docs/architecture.md.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [text]="text"
    [geometry]="geometry text"
    [files]="files text"
    [curves]="curves geometry text"
    [analysis]="analysis curves geometry text"
    [io]="io curves geometry files text"
    [output]="output analysis curves geometry files text"
    [interchange]="interchange output analysis io curves geometry files text"
    [view]="view interchange output analysis io curves geometry files text"
    [drawingjson]="drawingjson analysis output io curves geometry files text"
    [qtsurface]="qtsurface output analysis curves geometry files text"
    [cli]="cli interchange drawingjson qtsurface output analysis io curves geometry files text"
    [python]="python interchange drawingjson output analysis io curves geometry files text"
    [app]="app view interchange qtsurface drawingjson output analysis io curves geometry files text"
)
qt_layers=" app cli qtsurface "

status=0
for dir in src/*/; do
    layer=$(basename "$dir")
    if [[ -z "${allowed[$layer]+x}" ]]; then
        echo "check-layers: src/$layer is not a known layer (add it to scripts/check-layers.sh)"
        status=1
        continue
    fi
    while IFS=: read -r file line text; do
        used=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
        [[ "$used" == "$text" ]] && continue
        if [[ -d "src/$used" && " ${allowed[$layer]} " != *" $used "* ]]; then
            echo "$file:$line: $layer may not include $used: $text"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" || true)
    if [[ "$qt_layers" != *" $layer "* ]]; then
        if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$dir"; then
            echo "check-layers: Qt is used in src/$layer"
            status=1
        fi
    fi
done
exit $status
