#!/usr/bin/env bash
# The synchronizer's demo: a fresh SQLite repository seeded from samples/sync.json, then one
# synchronization in each direction driven by a desk script (Zelmo->Kadmo, then Kadmo->Zelmo),
# each followed by what changed in the repository. Pictures of the main dialog and of the review
# window are written next to the repository.
#
#   run_demo.sh <build directory> <output directory>
#
# The login's password (SYNCBRIDGE_PASSWORD, or made at random) is handed over in environment
# variables only; it is never printed or written to a file.
set -euo pipefail

build=${1:?build directory}
out=${2:?output directory}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin="$build/bin"

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
server="$out/server"

# A person who wants to connect to the demo repository by hand afterwards chooses the password
# in SYNCBRIDGE_PASSWORD; otherwise it is made at random.
password=${SYNCBRIDGE_PASSWORD:-$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)}

echo "== A fresh SQLite repository from samples/sync.json"
SB_SERVER_PASSWORD="$password" "$bin/syncbridge_make_server" "$server" alice SB_SERVER_PASSWORD
QV_SEED_PASSWORD="$password" "$bin/qvseed" --server-type SQLite --server "$server" \
    --master qvmaster --login alice --password-env QV_SEED_PASSWORD "$root/samples/sync.json"

database=$(find "$server" -maxdepth 1 -iname 'sync.db' | head -n 1)

# The models' objects as a person reads them: model, class, name, the partner a mirror links to,
# the Zelmo-only mark, and the definition (an entity's "Definition", a mirror's copy of it).
contents() {
    sqlite3 -separator ' | ' "$database" "
        SELECT u.name, c.name, o.name,
               COALESCE((SELECT COALESCE(p.num_value, p.ref_id) FROM qv_physprop p
                           JOIN qv_property d ON d.prop_id = p.prop_id
                          WHERE p.object_id = o.id
                            AND d.name IN ('ZLKDEntityId', 'ZLKDAttributeId')), '-'),
               CASE WHEN EXISTS (SELECT 1 FROM qv_physprop p
                                   JOIN qv_property d ON d.prop_id = p.prop_id
                                  WHERE p.object_id = o.id AND d.name = 'ZLZelmoOnlyFlag'
                                    AND p.num_value <> 0) THEN 'Zelmo-only' ELSE '' END,
               COALESCE((SELECT t.value FROM qv_textprop t
                           JOIN qv_property d ON d.prop_id = t.prop_id
                          WHERE t.object_id = o.id AND d.name = 'Definition'),
                        (SELECT p.text_value FROM qv_physprop p
                           JOIN qv_property d ON d.prop_id = p.prop_id
                          WHERE p.object_id = o.id AND d.name = 'ZLDefinitionString'), ''),
               o.id
          FROM qv_object o
          JOIN qv_class c ON c.class_id = o.class_id
          JOIN qv_object u ON u.id = o.unit_id
         WHERE u.name IN ('Billing', 'Billing Process')
           AND c.name IN ('Entity', 'Attribute', 'Subject Area', 'Stored Display',
                          'ZLKadmoEntity', 'ZLKadmoAttribute', 'ZLActivity')
         ORDER BY u.name, o.id;"
}

show_changes() {
    local before=$1 after=$2
    echo "-- what changed (+ new or changed row, - row before)"
    echo "   model | class | name | link | mark | definition | id"
    diff "$before" "$after" | sed -n 's/^> /  + /p; s/^< /  - /p' || true
    if diff -q "$before" "$after" >/dev/null; then echo "  (nothing)"; fi
}

run() {
    local name=$1 direction=$2 from=$3 to=$4
    local script="$out/$name.desk"
    cat > "$script" <<DESK
direction $direction
from $from
to $to
snapshot $out/$name-main.png
review accept $out/$name-review.png
sync
exit
DESK
    echo
    echo "== syncbridge: $direction ($from -> $to)"
    contents > "$out/$name-before.txt"
    SYNCBRIDGE_PASSWORD="$password" SYNCBRIDGE_DESK_SCRIPT="$script" \
        "$bin/syncbridge" "-m$server,qvmaster,SQLite,alice,"
    contents > "$out/$name-after.txt"
    show_changes "$out/$name-before.txt" "$out/$name-after.txt"
}

echo "-- the models before: model | class | name | link | mark | definition | id"
contents | sed 's/^/  /'
run zelmo-kadmo zelmo-kadmo 'Design\Billing Process' 'Design\Billing'
run kadmo-zelmo kadmo-zelmo 'Design\Billing' 'Design\Billing Process'
run again kadmo-zelmo 'Design\Billing' 'Design\Billing Process'
echo
echo "-- the models after: model | class | name | link | mark | definition | id"
contents | sed 's/^/  /'
echo
echo "Pictures: $out/*-main.png, $out/*-review.png"
echo "By hand (see syncbridge/README.md): SQLite server $server, master database qvmaster, login alice"
