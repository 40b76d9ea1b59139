#!/bin/sh
# Benchmarks land with their issues.
echo "no benchmarks yet"
