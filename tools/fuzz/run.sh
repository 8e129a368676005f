#!/usr/bin/env bash
# Builds the network fuzz target with clang (libFuzzer, address and undefined-behaviour
# sanitizers), writes a seed corpus of valid frames and of downloads (fit and unfit) into a
# temporary folder and fuzzes for a bounded time. Usage: tools/fuzz/run.sh [seconds]   (default 30). Exits non-zero on a finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-30}"
cxx="${CXX_FUZZ:-clang++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sources=(
  "$root/tools/fuzz/net_fuzz.cpp"
  "$root/src/engine/Log.cpp"
  "$root/src/game/net/MsgPack.cpp"
  "$root/src/game/net/Messages.cpp"
  "$root/src/game/net/PolymorphicTypeMapper.cpp"
  "$root/src/game/net/PolymorphicRegister.cpp"
  "$root/src/game/net/MessagePackSerializer.cpp"
  "$root/src/game/net/FrameCodec.cpp"
  "$root/src/game/net/SpanExtension.cpp"
  "$root/src/game/net/NetPrefs.cpp"
  "$root/src/game/net/EnginePrefStore.cpp"
  "$root/src/engine/PrefStore.cpp"
  "$root/src/engine/StaticState.cpp"
  "$root/src/engine/Clock.cpp"
  "$root/src/engine/Format.cpp"
  "$root/src/game/core/Currency.cpp"
  "$root/src/game/core/WalletText.cpp"
  "$root/src/game/core/SavedKeys.cpp"
  "$root/src/game/core/CoreSavedKeys.cpp"
  "$root/src/game/buildings/BuildingSavedKeys.cpp"
  "$root/src/game/actors/ActorSavedKeys.cpp"
  "$root/src/game/ui/UiSavedKeys.cpp"
  "$root/src/game/panels/PanelSavedKeys.cpp"
  "$root/src/game/sdk/SdkSavedKeys.cpp"
  "$root/src/game/shop/ShopSavedKeys.cpp"
  "$root/src/game/tutorial/TutorialSavedKeys.cpp"
)
"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DMSGPACK_NO_BOOST -I"$root/src" $(pkg-config --cflags liblz4 sqlite3) \
  "${sources[@]}" $(pkg-config --libs liblz4 sqlite3) -o "$work/net_fuzz"

mkdir -p "$work/corpus"
DRIFTHOLM_FUZZ_SEEDS="$work/corpus" "$work/net_fuzz"
echo "fuzz: $(ls "$work/corpus" | wc -l) seeds, ${seconds} s"
"$work/net_fuzz" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="${FUZZ_ARTIFACTS:-$root/build/}" "$work/corpus"
