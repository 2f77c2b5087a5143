#pragma once

#include "io/FileSystem.h"
#include "log/BuildLog.h"
#include "makepk3/PackJob.h"
#include "package/BuildOutcome.h"
#include "work/WorkWatch.h"
#include "zip/PackageWriter.h"

// "Make PK3", the one build both front ends run: chooses the job's inputs and
// builds, logging every line of it in this order: the separator, the staging
// steps, "Creating PK3" and the "Packing" lines, what the search for custom
// files found wanting, the writing and its result, the check's findings, the
// notes and what the package lacks, "<work name>.pk3 Done.", and the note on
// the custom files it lacks. A build that ends without a package logs why as
// its last line, an error; one that ends before it starts logs the separator,
// what the search found wanting and why the files cannot be packed first. A
// dry run logs what it would stage and pack in place of the separator and the
// steps, and no note; its outcome is Packaged when the build would write the
// package. The watch sees the work move and may stop it at a safe point.
BuildOutcome makePk3(const PackJob& job, FileSystem& files, PackageWriter& zip, BuildLog& log,
                     const WorkWatch& watch = {});
