# Lists an index file's tags (one per line), or with a tag name (and "char" for a key type the
# index does not name) walks that tag's keys in order, printing "key<TAB>record" per line.
use strict;
use warnings;
use XBase::Index;

my ($file, $tag) = @ARGV;
if (not defined $tag) {
    my $index = XBase::Index->new($file, type => 'C') or die XBase::Index->errstr;
    print map { "$_\n" } $index->tags;
    exit 0;
}
my %opts = (type => 'C');
$opts{tag} = $tag unless $file =~ /\.ntx$/i;
my $index = XBase::Index->new($file, %opts) or die XBase::Index->errstr;
$index->prepare_select or die $index->errstr;
while (my ($key, $record) = $index->fetch) {
    print "$key\t$record\n";
}
