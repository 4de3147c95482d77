#!/usr/bin/env bash
# Writes two spoken Spanish DAISY 2.02 books into OUT_DIR:
#   OUT_DIR/libro       a single book (ncc.html, SMIL files, MP3 files)
#   OUT_DIR/biblioteca  a two-volume library (DISCINFO.HTML, vol1/, vol2/)
# Speech comes from espeak-ng (voice "es"), MP3 from lame. One clip per sentence,
# several clips per audio file, every element on a line of its own.
# Usage: generate.sh OUT_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
for tool in espeak-ng sox soxi lame awk; do
  command -v "$tool" >/dev/null || { echo "generate.sh: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done

out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "$out/.generate.XXXXXX")
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/sample_book/daisy_writer.sh
source "$here/daisy_writer.sh"

# Section lines: level|class|title as written in the NCC|audio file|sentence|sentence...
# The first sentence of each section speaks its heading.
WriteBook "$work/libro" "Paseo por la monta&ntilde;a" "Ana P&eacute;rez" "parlavoz-muestra-libro" <<'BOOK'
1|title|Paseo por la monta&ntilde;a|parte0|Paseo por la montaña.|Un libro de muestra de Parlavoz, escrito por Ana Pérez.|Lo lee la voz sintética de espeak.
1|-|Cap&iacute;tulo 1. El camino|parte1|Capítulo uno. El camino.|Salimos del pueblo antes del amanecer.|El camino subía despacio entre los pinos.|Nadie hablaba; solo se oían los pasos.
2|-|1.1 La fuente|parte1|La fuente.|A media mañana encontramos una fuente de agua fría.|Llenamos las cantimploras y seguimos.
2|-|1.2 El puente|parte1|El puente.|Un viejo puente de madera cruzaba el río.|Las tablas crujían bajo nuestros pies.
3|-|&iquest;Qui&eacute;n cruza primero?|parte1|¿Quién cruza primero?|Marta cruzó la primera, sin mirar abajo.|Después pasamos los demás, uno a uno.
1|-|Cap&iacute;tulo 2. M&aacute;s arriba|parte2|Capítulo dos. Más arriba.|Llegamos a la cima a las tres de la tarde.|Desde allí se veía todo el valle.
2|-|2.1 El refugio|parte2|El refugio.|Junto a la cima había un refugio de piedra.|Dentro encontramos leña seca y una mesa.
3|-|Una noche fr&iacute;a|parte2|Una noche fría.|Por la noche bajó mucho la temperatura.|Encendimos el fuego y contamos historias.
1|-|Cap&iacute;tulo 3. El regreso|parte3|Capítulo tres. El regreso.|Al día siguiente emprendimos el regreso.|Bajar fue más fácil que subir.
2|-|&iexcl;Hasta pronto, monta&ntilde;a!|parte3|¡Hasta pronto, montaña!|Al llegar al pueblo, miramos atrás.|La montaña seguía allí, esperando el próximo paseo.|Fin del libro.
BOOK

mkdir -p "$work/biblioteca"
WriteBook "$work/biblioteca/vol1" "Cuentos del mar, volumen 1" "Luis Ord&oacute;&ntilde;ez" "parlavoz-muestra-mar-1" <<'BOOK'
1|title|Cuentos del mar, volumen 1|v1parte0|Cuentos del mar. Volumen uno.|Una biblioteca de muestra de Parlavoz, en dos volúmenes.
1|-|El faro|v1parte1|El faro.|En la punta del cabo había un faro blanco.|Cada noche su luz giraba sobre el agua.
2|-|La farera|v1parte1|La farera.|La farera subía ciento veinte escalones para encenderlo.
1|-|La barca|v1parte2|La barca.|Una barca pequeña volvía tarde al puerto.|La luz del faro le mostró el camino.
BOOK
WriteBook "$work/biblioteca/vol2" "Cuentos del mar, volumen 2" "Luis Ord&oacute;&ntilde;ez" "parlavoz-muestra-mar-2" <<'BOOK'
1|title|Cuentos del mar, volumen 2|v2parte0|Cuentos del mar. Volumen dos.
1|-|La tormenta|v2parte1|La tormenta.|Una tarde el cielo se volvió gris.|El viento levantó olas muy altas.
1|-|El puerto|v2parte2|El puerto.|Al final todas las barcas llegaron al puerto.|Fin del segundo volumen.
BOOK
WriteLibrary "$work/biblioteca" "Cuentos del mar" vol1 vol2

# Replace the books as a whole, so a reader never meets a half-written one.
for book in libro biblioteca; do
  rm -rf "${out:?}/$book"
  mv "$work/$book" "$out/$book"
done
echo "generate.sh: wrote $out/libro and $out/biblioteca"
