#!/usr/bin/env bash
# scripts/release-tarball.sh [COMMIT]
# Makes the release tarball of a commit with git archive, as
# build-dist/zaviltor-VERSION.tar.xz: zaviltor-VERSION/ with every file of the
# commit that .gitattributes does not leave out (debian/ among those), and
# .tarball-version, the commit's version (cmake/Version.cmake), which the
# tree builds with. Without COMMIT, HEAD where the work tree is as committed;
# otherwise a commit made of the work tree as it stands (its tracked files and
# the new ones git does not ignore), whose version says it is dirty. No ref
# or index of git's is changed. The same commit gives the same bytes. Prints
# the tarball's path. ZAVILTOR_DEBIAN_INTO=FOLDER also writes the commit's
# debian/ into FOLDER, for a Debian build beside the tarball.
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --git-dir >/dev/null
commit=${1:-}
if [ -n "$commit" ]; then
    commit=$(git rev-parse --verify "$commit^{commit}")
    version=$(cmake -DZAVILTOR_COMMIT="$commit" -P cmake/Version.cmake)
else
    version=$(cmake -P cmake/Version.cmake)
    commit=$(git rev-parse HEAD)
    if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
        # The work tree as it stands, in an index and a commit of its own,
        # dated as HEAD is.
        index=$(mktemp)
        trap 'rm -f "$index"' EXIT
        GIT_INDEX_FILE=$index git read-tree HEAD
        GIT_INDEX_FILE=$index git add --all
        tree=$(GIT_INDEX_FILE=$index git write-tree)
        date=$(git log -1 --format=%cI HEAD)
        commit=$(GIT_AUTHOR_NAME=zaviltor GIT_AUTHOR_EMAIL=work-tree@zaviltor.invalid GIT_AUTHOR_DATE=$date \
                 GIT_COMMITTER_NAME=zaviltor GIT_COMMITTER_EMAIL=work-tree@zaviltor.invalid GIT_COMMITTER_DATE=$date \
                 git commit-tree "$tree" -p HEAD -m "the work tree as it stood")
    fi
fi
out=build-dist
mkdir -p "$out"
stamp=$(mktemp -d)
echo "$version" > "$stamp/.tarball-version"
touch -d "@$(git log -1 --format=%ct "$commit")" "$stamp/.tarball-version"
tarball=$out/zaviltor-$version.tar.xz
# Written under a name of its own and renamed, so that runs side by side (CI's
# two roots) never write into one file, and a reader sees a whole tarball.
part=$(mktemp "$out/.zaviltor-$version.XXXXXX.part")
git archive --format=tar --prefix="zaviltor-$version/" --add-file="$stamp/.tarball-version" "$commit" \
    | xz -6 -T1 -c > "$part"
chmod 0644 "$part"
mv "$part" "$tarball"
if [ -n "${ZAVILTOR_DEBIAN_INTO:-}" ]; then
    # Checked out through an index of its own: the tarball leaves debian/ out.
    debian_index=$(mktemp -d)
    GIT_INDEX_FILE=$debian_index/index git --work-tree="$ZAVILTOR_DEBIAN_INTO" checkout "$commit" -- debian
    rm -rf "$debian_index"
fi
rm -rf "$stamp"
echo "$tarball"
