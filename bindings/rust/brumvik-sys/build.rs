// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//! Finds the static libbrumvik.a: BRUMVIK_LIB_DIR if set, else pkg-config's
//! libdir for brumvik. Links it and the maths library, nothing else.
use std::env;
use std::path::PathBuf;
use std::process::Command;

fn pkg_config_libdir() -> Option<PathBuf> {
    let out = Command::new("pkg-config").args(["--variable=libdir", "brumvik"]).output().ok()?;
    if !out.status.success() {
        return None;
    }
    let dir = String::from_utf8(out.stdout).ok()?.trim().to_string();
    if dir.is_empty() { None } else { Some(PathBuf::from(dir)) }
}

fn main() {
    println!("cargo:rerun-if-env-changed=BRUMVIK_LIB_DIR");
    println!("cargo:rerun-if-env-changed=PKG_CONFIG_PATH");
    let dir = env::var_os("BRUMVIK_LIB_DIR").map(PathBuf::from).or_else(pkg_config_libdir);
    let dir = match dir {
        Some(dir) if dir.join("libbrumvik.a").is_file() => dir,
        Some(dir) => panic!("no libbrumvik.a in {}", dir.display()),
        None => panic!(
            "libbrumvik not found: set BRUMVIK_LIB_DIR to the folder holding libbrumvik.a, \
             or install brumvik where pkg-config finds it"
        ),
    };
    println!("cargo:rustc-link-search=native={}", dir.display());
    println!("cargo:rustc-link-lib=static=brumvik");
    println!("cargo:rustc-link-lib=m");
}
