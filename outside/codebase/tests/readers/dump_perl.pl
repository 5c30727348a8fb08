# Prints a table as Perl's XBase module reads it, in the normalised form of normalise.py.
use strict;
use warnings;
use XBase;

my $table = XBase->new(name => $ARGV[0], ignorememo => 0) or die XBase->errstr;
my @names = $table->field_names;
my @types = $table->field_types;
my @lengths = $table->field_lengths;
my @decimals = $table->field_decimals;

sub quote { my $s = shift; return "\"$s\""; }
sub value {
    my ($type, $v) = @_;
    return 'null' unless defined $v;
    if ($type eq 'N' or $type eq 'F') {
        return 'null' if $v =~ /^\s*$/;
        my $n = sprintf('%.10g', $v);
        return quote($n);
    }
    if ($type eq 'L') { return quote($v ? 'T' : 'F'); }
    if ($type eq 'D') { return $v =~ /^\s*$/ ? 'null' : quote($v); }
    $v =~ s/[ \0]+$//;
    return quote(unpack('H*', $v));
}

my @fields;
for my $i (0 .. $#names) {
    push @fields, '[' . join(',', quote($names[$i]), quote($types[$i]), $lengths[$i], $decimals[$i] || 0) . ']';
}
my @records;
for my $n (0 .. $table->last_record) {
    my ($deleted, @values) = $table->get_record($n);
    next if $deleted;
    push @records, '[' . join(',', map { value($types[$_], $values[$_]) } 0 .. $#values) . ']';
}
print '{"fields":[', join(',', @fields), '],"records":[', join(',', @records), "]}\n";
