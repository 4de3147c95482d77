# Functions of generate.sh: WriteBook and WriteLibrary. Sourced, not run.

# Spoken text of a title written with the entities the NCC uses.
SpokenTitle() {
  sed -e 's/&aacute;/á/g; s/&eacute;/é/g; s/&iacute;/í/g; s/&oacute;/ó/g; s/&uacute;/ú/g' \
      -e 's/&ntilde;/ñ/g; s/&iquest;/¿/g; s/&iexcl;/¡/g; s/&Uacute;/Ú/g' <<<"$1"
}

# Seconds as hh:mm:ss.
ClockTime() { awk -v t="$1" 'BEGIN { t = int(t + 0.5); printf "%02d:%02d:%02d", t / 3600, (t % 3600) / 60, t % 60 }'; }

# The start of an XHTML file up to its title, as NCC.HTML and DISCINFO.HTML begin.
XhtmlHead() {
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">'
  echo '<html xmlns="http://www.w3.org/1999/xhtml">'
  echo '<head>'
  echo '<meta http-equiv="Content-type" content="text/html; charset=utf-8"/>'
  echo "<title>$1</title>"
}

# WriteBook DIR TITLE CREATOR IDENTIFIER, section lines on standard input
# (level|class|title|audio file|sentence|sentence...).
WriteBook() {
  local dir=$1 title=$2 creator=$3 identifier=$4
  local speech="$dir/.speech"
  mkdir -p "$speech"
  local -a levels=() classes=() titles=() files=() clipCounts=()
  local line n=0
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    n=$((n + 1))
    IFS='|' read -r -a fields <<<"$line"
    levels[n]=${fields[0]}
    classes[n]=${fields[1]}
    titles[n]=${fields[2]}
    files[n]=${fields[3]}
    clipCounts[n]=$((${#fields[@]} - 4))
    local j
    for ((j = 1; j <= clipCounts[n]; j++)); do
      espeak-ng -v es -w "$speech/s${n}_$j.wav" "${fields[j + 3]}" &
    done
  done
  wait

  # Each audio file holds the clips of its sections back to back; a clip ends where the next begins.
  # GStreamer 1.22 plays lame's encoder delay (1105 samples) as part of the stream, so every
  # clip time includes it and clips start on their words.
  local delay=1105 rate
  rate=$(soxi -r "$speech/s1_1.wav")
  local -A fileSamples=()
  local -a clipWavs=()
  local i j samples
  local times="$speech/times"
  : >"$times"
  for ((i = 1; i <= n; i++)); do
    local f=${files[i]}
    for ((j = 1; j <= clipCounts[i]; j++)); do
      samples=$(soxi -s "$speech/s${i}_$j.wav")
      echo "$i $j $f ${fileSamples[$f]:-0} $((${fileSamples[$f]:-0} + samples))" >>"$times"
      fileSamples[$f]=$((${fileSamples[$f]:-0} + samples))
    done
  done
  local f
  for f in "${!fileSamples[@]}"; do
    clipWavs=()
    for ((i = 1; i <= n; i++)); do
      [ "${files[i]}" = "$f" ] || continue
      for ((j = 1; j <= clipCounts[i]; j++)); do clipWavs+=("$speech/s${i}_$j.wav"); done
    done
    if [ ${#clipWavs[@]} -eq 1 ]; then
      cp "${clipWavs[0]}" "$speech/$f.wav"
    else
      sox "${clipWavs[@]}" "$speech/$f.wav"
    fi
    lame --quiet -b 48 "$speech/$f.wav" "$dir/$f.mp3" &
  done
  wait

  local total=0 depth=1 smil
  for ((i = 1; i <= n; i++)); do
    smil=$(printf 's%03d.smil' "$i")
    ((levels[i] > depth)) && depth=${levels[i]}
    awk -v section="$i" -v rate="$rate" -v delay="$delay" -v ncc="ncc.html#h$i" '
      $1 == section {
        begin[++count] = sprintf("%.3f", ($4 + delay) / rate); end[count] = sprintf("%.3f", ($5 + delay) / rate); src[count] = $3 ".mp3"
        dur += ($5 - $4) / rate
      }
      END {
        print "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        print "<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 1.0//EN\" \"http://www.w3.org/TR/REC-smil/SMIL10.dtd\">"
        print "<smil>"
        print "<head>"
        print "<meta name=\"dc:format\" content=\"Daisy 2.02\"/>"
        printf "<meta name=\"ncc:timeInThisSmil\" content=\"%.3f\"/>\n", dur
        print "<layout>"
        print "<region id=\"txtView\"/>"
        print "</layout>"
        print "</head>"
        print "<body>"
        printf "<seq dur=\"%.3fs\">\n", dur
        print "<par endsync=\"last\">"
        printf "<text src=\"%s\" id=\"t%d\"/>\n", ncc, section
        print "<seq>"
        for (k = 1; k <= count; k++)
          printf "<audio src=\"%s\" clip-begin=\"npt=%ss\" clip-end=\"npt=%ss\" id=\"a%d_%d\"/>\n", src[k], begin[k], end[k], section, k
        print "</seq>"
        print "</par>"
        print "</seq>"
        print "</body>"
        print "</smil>"
        printf "%.3f\n", dur > "/dev/stderr"
      }' "$times" >"$dir/$smil" 2>"$speech/dur"
    total=$(awk -v a="$total" -v b="$(cat "$speech/dur")" 'BEGIN { printf "%.3f", a + b }')
  done

  {
    XhtmlHead "$title"
    echo "<meta name=\"dc:title\" content=\"$title\"/>"
    echo "<meta name=\"dc:creator\" content=\"$creator\"/>"
    echo "<meta name=\"dc:identifier\" content=\"$identifier\"/>"
    echo '<meta name="dc:language" content="es" scheme="ISO 639"/>'
    echo '<meta name="dc:format" content="Daisy 2.02"/>'
    echo '<meta name="dc:publisher" content="Parlavoz"/>'
    echo '<meta name="ncc:charset" content="utf-8"/>'
    echo '<meta name="ncc:generator" content="Parlavoz tools/sample_book"/>'
    echo '<meta name="ncc:narrator" content="espeak-ng"/>'
    echo '<meta name="ncc:multimediaType" content="audioNcc"/>'
    echo "<meta name=\"ncc:tocItems\" content=\"$n\"/>"
    echo "<meta name=\"ncc:depth\" content=\"$depth\"/>"
    echo "<meta name=\"ncc:totalTime\" content=\"$(ClockTime "$total")\"/>"
    echo "<meta name=\"ncc:files\" content=\"$((1 + n + ${#fileSamples[@]}))\"/>"
    echo '</head>'
    echo '<body>'
    for ((i = 1; i <= n; i++)); do
      local classAttr=""
      [ "${classes[i]}" = "title" ] && classAttr=' class="title"'
      printf '<h%d%s id="h%d"><a href="s%03d.smil#t%d">%s</a></h%d>\n' \
        "${levels[i]}" "$classAttr" "$i" "$i" "$i" "${titles[i]}" "${levels[i]}"
    done
    echo '</body>'
    echo '</html>'
  } >"$dir/ncc.html"
  rm -rf "$speech"
}

# WriteLibrary DIR TITLE VOLUME_FOLDER...: DISCINFO.HTML with one link line per volume.
WriteLibrary() {
  local dir=$1 title=$2
  shift 2
  {
    XhtmlHead "$title"
    echo '</head>'
    echo '<body>'
    local volume
    for volume in "$@"; do
      local volumeTitle
      volumeTitle=$(sed -n 's/.*name="dc:title" content="\([^"]*\)".*/\1/p' "$dir/$volume/ncc.html")
      echo "<a href=\"$volume/ncc.html\">$volumeTitle</a>"
    done
    echo '</body>'
    echo '</html>'
  } >"$dir/DISCINFO.HTML"
}
